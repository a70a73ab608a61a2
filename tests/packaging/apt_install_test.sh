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
MADE_LOCALE=
remove() {
    installed_packages >"$WORK/after"
    mapfile -t added < <(comm -13 "$WORK/before" "$WORK/after")
    [ ${#added[@]} -eq 0 ] || apt purge "${added[@]}" >/dev/null
    [ -z "$MADE_LOCALE" ] || localedef --delete-from-archive de_DE.utf8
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

# In German, as a German desktop starts them: the locale is made for the test where the machine
# has none, and taken away again.
german() {
    env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=de_DE.UTF-8 "$@"
}
if ! locale -a | grep -qx de_DE.utf8; then
    # -c: Debian's de_DE has warnings that do not matter here.
    localedef -c -i de_DE -f UTF-8 de_DE.UTF-8 || true
    locale -a | grep -qx de_DE.utf8 || fail "the German locale could not be made"
    MADE_LOCALE=1
fi
help=$(german /usr/bin/snipmark-convert --help) || fail "snipmark-convert --help failed"
[[ $help == "Aufruf: snipmark-convert [OPTION]... [DATEI]..."$'\n'"Wandelt jede DATEI "* ]] ||
    fail "the installed snipmark-convert --help is not German: ${help%%$'\n'*}"

# The window of the installed snipmark on an X server of the test's own, its menu bar read back
# with OCR.
source "$(dirname "$0")/../../scripts/common.sh"
start_xvfb
SNIPMARK_PID=
trap 'kill $SNIPMARK_PID "$XVFB_PID" 2>/dev/null; rm -rf "$XVFB_DIR"; remove' EXIT
mkdir -m 700 "$WORK/runtime"
XDG_RUNTIME_DIR=$WORK/runtime german /usr/bin/snipmark >"$WORK/snipmark.log" 2>&1 &
SNIPMARK_PID=$!
menu_bar=
read_menu_bar() {
    local window
    window=$(xdotool search --onlyvisible --pid "$SNIPMARK_PID" --name '^Snipmark$' 2>/dev/null |
        head -n 1) || return 1
    [ -n "$window" ] && import -window "$window" "$WORK/window.png" 2>/dev/null || return 1
    convert "$WORK/window.png" -crop x40+0+0 -scale 300% "$WORK/menu-bar.png"
    menu_bar=$(tesseract "$WORK/menu-bar.png" - --psm 6 2>/dev/null | head -n 1)
    [[ $menu_bar == *Datei*Umwandeln*Ansicht*Hilfe* ]]
}
for _ in $(seq 40); do
    read_menu_bar && break
    sleep 0.25
done
[[ $menu_bar == *Datei*Umwandeln*Ansicht*Hilfe* ]] ||
    fail "the installed snipmark's menu bar is not German: '$menu_bar' $(cat "$WORK/snipmark.log")"
kill "$SNIPMARK_PID"
wait "$SNIPMARK_PID" || true
SNIPMARK_PID=

apt purge snipmark >/dev/null || fail "apt-get purge snipmark failed"
[ ! -e /usr/bin/snipmark ] || fail "/usr/bin/snipmark is left after the removal"
