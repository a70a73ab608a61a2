# Installs the package that deb_test.sh made with apt-get, runs the installed programs, and
# removes it again with every package it brought, leaving the machine as it was. Needs root.
set -euo pipefail
OUT_DIR=$1
VERSION=$2
DEB=$OUT_DIR/snipmark_${VERSION}_$(dpkg --print-architecture).deb

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing the package needs root (run ./test as root, as CI does)"
    exit 77
fi

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

installed_packages() {
    dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 == "ii" { print $2 }' | sort
}

apt() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@"
}

# Other runs of this test on the machine take turns.
exec 9>/run/lock/snipmark-apt-install-test.lock
flock 9

if dpkg-query -W -f='${Status}' snipmark 2>/dev/null | grep -q 'install ok installed'; then
    echo "SKIP: a snipmark package is installed on this machine already; the test leaves it alone"
    exit 77
fi

WORK=$(mktemp -d)
installed_packages >"$WORK/before"
remove() {
    installed_packages >"$WORK/after"
    mapfile -t added < <(comm -13 "$WORK/before" "$WORK/after")
    [ ${#added[@]} -eq 0 ] || apt purge "${added[@]}" >/dev/null
    rm -rf "$WORK"
}
trap remove EXIT

apt install "$DEB" >/dev/null || fail "apt-get install $DEB failed"
[ "$(dpkg-query -W -f='${Version}' snipmark)" = "$VERSION" ] || fail "snipmark $VERSION is not installed"

export XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data
mkdir "$WORK/files"
cd "$WORK/files"
printf 'int x;' >x.cpp
printf 'Dim x' >x.bas
# The keyword files come from /usr/share/snipmark.
html=$(/usr/bin/snipmark-convert x.cpp x.bas) || fail "the installed snipmark-convert failed"
[ "$html" = '<PRE><SPAN CLASS=KEYWORD>int</SPAN> x;</PRE><PRE><SPAN CLASS=KEYWORD>Dim</SPAN> x</PRE>' ] ||
    fail "the installed snipmark-convert found no keywords: $html"

version=$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/snipmark --version) || fail "snipmark --version failed"
[[ $version == *"(Snipmark Application $VERSION)"* ]] || fail "snipmark --version tells another version: $version"

[ "$(man -w snipmark-convert)" = /usr/share/man/man1/snipmark-convert.1.gz ] ||
    fail "man finds no installed snipmark-convert(1)"
# bash-completion loads the installed completion on demand.
bash -c 'source /usr/share/bash-completion/bash_completion && _completion_loader snipmark-convert;
         complete -p snipmark-convert' | grep -q _snipmark_convert ||
    fail "bash-completion does not load the installed completion"

apt purge snipmark >/dev/null || fail "apt-get purge snipmark failed"
[ ! -e /usr/bin/snipmark ] || fail "/usr/bin/snipmark is left after the removal"
