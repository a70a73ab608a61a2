# Installs into a temporary prefix and runs the installed programs from another directory:
# the keyword files are found where they were installed.
set -euo pipefail
BUILD_DIR=$1

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
PREFIX=$WORK/prefix
export XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$BUILD_DIR" --prefix "$PREFIX" >/dev/null
for file in bin/snipmark bin/snipmark-convert share/snipmark/cpp.txt share/snipmark/vb.txt \
    share/snipmark/idl.txt share/snipmark/def.txt share/snipmark/sql.txt share/icons/hicolor/scalable/apps/snipmark.svg \
    share/applications/snipmark.desktop share/snipmark/snipmark.css \
    share/man/man1/snipmark.1.gz share/man/man1/snipmark-convert.1.gz \
    share/metainfo/org.example.snipmark.metainfo.xml share/bash-completion/completions/snipmark-convert \
    share/doc/snipmark/copyright; do
    [ -f "$PREFIX/$file" ] || fail "$file was not installed"
done

mkdir "$WORK/elsewhere"
cd "$WORK/elsewhere"
html=$(printf 'int x;' | "$PREFIX/bin/snipmark-convert" --lang cpp)
[ "$html" = '<PRE><SPAN CLASS=KEYWORD>int</SPAN> x;</PRE>' ] ||
    fail "the installed snipmark-convert found no keywords: $html"
html=$(printf 'Dim x' | "$PREFIX/bin/snipmark-convert" --lang vb)
[ "$html" = '<PRE><SPAN CLASS=KEYWORD>Dim</SPAN> x</PRE>' ] ||
    fail "the installed snipmark-convert found no Visual Basic keywords: $html"

version=$("$PREFIX/bin/snipmark" --version) || fail "snipmark --version failed"
[[ $version == *2.01* ]] || fail "snipmark --version tells no version: $version"
