# Makes the Debian package from the build and checks it as Debian's tools do: its name, its
# files, lintian (no error, no warning) and AppStream's check of the tree it installs.
set -euo pipefail
BUILD_DIR=$1
OUT_DIR=$2
VERSION=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$OUT_DIR"
mkdir -p "$OUT_DIR"
cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$OUT_DIR/cpack" >"$OUT_DIR/cpack.log" ||
    { cat "$OUT_DIR/cpack.log" >&2; fail "cpack failed"; }
DEB=snipmark_${VERSION}_$(dpkg --print-architecture).deb
[ -f "$OUT_DIR/cpack/$DEB" ] || fail "no $DEB: $(ls "$OUT_DIR/cpack")"
mv "$OUT_DIR/cpack/$DEB" "$OUT_DIR/"
# apt reads the package as its own user.
chmod 755 "$OUT_DIR"
chmod 644 "$OUT_DIR/$DEB"

[ "$(dpkg-deb -f "$OUT_DIR/$DEB" Version)" = "$VERSION" ] || fail "the package's version is not $VERSION"
depends=$(dpkg-deb -f "$OUT_DIR/$DEB" Depends)
for package in libc6 libqt6widgets6 libqt6svg6; do
    [[ $depends == *"$package"* ]] || fail "the package does not depend on $package: $depends"
done
[ "$(dpkg-deb -f "$OUT_DIR/$DEB" Recommends)" = qt6-translations-l10n ] ||
    fail "the package does not recommend Qt's catalogues"

TREE=$OUT_DIR/tree
dpkg-deb -x "$OUT_DIR/$DEB" "$TREE"
for file in bin/snipmark bin/snipmark-convert \
    share/snipmark/cpp.txt share/snipmark/vb.txt share/snipmark/idl.txt share/snipmark/def.txt share/snipmark/sql.txt \
    share/snipmark/snipmark.css share/snipmark/translations/snipmark_de.qm \
    share/applications/snipmark.desktop \
    share/icons/hicolor/scalable/apps/snipmark.svg share/metainfo/org.example.snipmark.metainfo.xml \
    share/man/man1/snipmark.1.gz share/man/man1/snipmark-convert.1.gz \
    share/bash-completion/completions/snipmark-convert \
    share/doc/snipmark/copyright share/doc/snipmark/changelog.gz; do
    [ -f "$TREE/usr/$file" ] || fail "the package has no /usr/$file"
done

# An override, if ever one is needed, carries its reason as a comment, which lintian shows.
lintian --fail-on error,warning --info --show-overrides "$OUT_DIR/$DEB" >"$OUT_DIR/lintian.log" 2>&1 ||
    { cat "$OUT_DIR/lintian.log" >&2; fail "lintian found errors or warnings"; }

appstreamcli validate-tree --no-net --pedantic "$TREE" || fail "appstreamcli rejects the tree"
