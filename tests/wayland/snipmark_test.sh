#!/usr/bin/env bash
# The real Snipmark on a real compositor ($1: sway, kwin or mutter) while a native Wayland window
# (foot, or a GTK dialog) has the focus: a copied C++ fragment is converted, the clipboard then
# holds exactly snipmark-convert's bytes, and a while later still; a password manager's secret and
# its clearing are left alone; snipmark --spy off stops it; a manager that re-offers every change
# causes no second conversion. The hot key is the fake portal's, on a
# private bus: the shortcut is bound, and each activation toggles spying and rings the bell, which
# bell_listener hears on XWayland. sway and KWin offer data control: Snipmark's clipboard is the
# Wayland one, and wl-copy and wl-paste copy and paste. Mutter offers none: Snipmark's clipboard
# is XWayland's, which Mutter keeps in step whatever has the focus.
# Usage: snipmark_test.sh COMPOSITOR SNIPMARK BELL_LISTENER FAKE_PORTAL WAYLAND_PEER BUS_CONFIG
set -euo pipefail
COMPOSITOR=$1
BUS_CONFIG=$6
source "$(dirname "$0")/compositors.sh"
{ read -r SNIPMARK; read -r CONVERT; read -r BELL_LISTENER; read -r FAKE_PORTAL; read -r WAYLAND_PEER; } < \
    <(shared_copy "$2" "$(dirname "$2")/snipmark-convert" "$3" "$4" "$5")
cp "$BUS_CONFIG" "$BIN/"
BUS_CONFIG=$BIN/$(basename "$BUS_CONFIG")

said() {
    grep -q -F -- "$2" "$WORK/$1.out"
}

# Mutter's headless seat has no keyboard, without which no Wayland program there may use the
# clipboard: there the copies and pastes go through XWayland, while foot has the focus.
paste() {
    if [ "$COMPOSITOR" = mutter ]; then
        as_user timeout 5 xclip -selection clipboard -o 2>/dev/null || true
    else
        as_user timeout 5 wl-paste --no-newline 2>/dev/null || true
    fi
}

# Copies its input, serving it until replaced.
copy() {
    if [ "$COMPOSITOR" = mutter ]; then
        start_client xclip -selection clipboard -quiet >/dev/null 2>&1
    else
        start_client wl-copy --foreground
    fi
}

paste_is_file() {
    cmp -s <(paste) "$1"
}

bells() {
    grep -c bell "$WORK/bells.out" || true
}

bells_are() {
    [ "$(bells)" = "$1" ]
}

paste_is() {
    [ "$(paste)" = "$1" ]
}

snipmark() {
    as_user "$SNIPMARK" "$@"
}

start_compositor "$COMPOSITOR"
export_xwayland_display
case $COMPOSITOR in
mutter) CLIPBOARD="X11" ;;
# Both offer the older protocol alone in these versions.
*) CLIPBOARD="Wayland wlr-data-control-unstable-v1" ;;
esac

# A bus of our own with the fake portal on it; nothing of the machine's is started on it.
start_client dbus-daemon --nofork --print-address=1 --config-file="$BUS_CONFIG" >"$WORK/bus.out"
wait_for grep -q unix: "$WORK/bus.out" || fail "the bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus.out")
export DBUS_SESSION_BUS_ADDRESS
mkfifo "$WORK/portal.in"
exec 3<>"$WORK/portal.in"
start_client "$FAKE_PORTAL" <&3 >"$WORK/portal.out" 2>&1
wait_for said portal ready || fail "the fake portal did not start"
start_client "$BELL_LISTENER" >"$WORK/bells.out" 2>&1
wait_for said bells listening || fail "the bell listener did not start"

# --version names the clipboard a start would use, without one.
version=$(snipmark --version)
[[ $version == *"clipboard: $CLIPBOARD"* ]] || fail "snipmark --version says: $version"

start_client "$SNIPMARK" >"$WORK/snipmark.out" 2>&1
SNIPMARK_PID=${CLIENT_PIDS[-1]}
# One copy a session: its socket is named for the Wayland display.
wait_for test -S "$RUNTIME/snipmark-$WAYLAND_DISPLAY" || fail "Snipmark does not listen"
wait_for said portal "bound hotkey0 CTRL+ALT+SHIFT+s Toggle spy" || fail "the shortcut was not bound"

# The native window, started last, has the focus: foot, but on KWin, whose virtual output makes
# this foot fail on a division by zero, a GTK dialog. foot runs a command that waits rather than
# a shell: the test user's shell may refuse logins, which would end foot at once.
if [ "$COMPOSITOR" = kwin ]; then
    start_client env GDK_BACKEND=wayland zenity --info --text "a native window" >"$WORK/window.out" 2>&1
else
    start_client foot sleep "$COMPOSITOR_LIMIT" >"$WORK/window.out" 2>&1
fi
WINDOW_PID=${CLIENT_PIDS[-1]}
if [ "$COMPOSITOR" = sway ]; then
    focused_is_foot() {
        as_user env SWAYSOCK="$(echo "$RUNTIME"/sway-ipc.*.sock)" swaymsg -r -t get_tree |
            python3 -c '
import json, sys
def focused(node):
    if node.get("focused"):
        return node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = focused(child)
        if found:
            return found
sys.exit(0 if (focused(json.load(sys.stdin)) or {}).get("app_id") == "foot" else 1)'
    }
    wait_for focused_is_foot || fail "foot does not have the focus"
else
    sleep 1
fi

# The shortcut switches spying on, with a bell.
echo "activate hotkey0" >&3
wait_for bells_are 1 || fail "the shortcut rang $(bells) bells, not 1"

FRAGMENT=$'#include <vector>\nint main() { std::vector<int> v{1, 2}; return v[0] < 2 ? 0 : 1; } // a<b\n'
# The command line as the test's user, with the same fresh profile as the window's.
printf '%s' "$FRAGMENT" | as_user "$CONVERT" --lang cpp >"$WORK/expected.html" || fail "snipmark-convert failed"
copied_at=$(date +%s%N)
printf '%s' "$FRAGMENT" | copy
wait_for paste_is_file "$WORK/expected.html" ||
    fail "the copy was not converted: the clipboard holds '$(paste)'"
echo "copy to converted, as a paste reads it: $((($(date +%s%N) - copied_at) / 1000000)) ms"
sleep 1.5
paste_is_file "$WORK/expected.html" || fail "the result did not stay: the clipboard holds '$(paste)'"

# A password manager's secret, and the clearing after it, stay as they are (on X11 the end-to-end
# tests of the X11 clipboard show it).
if [ "$COMPOSITOR" != mutter ]; then
    start_client "$WAYLAND_PEER" secret hunter2 >"$WORK/secret.out" 2>&1
    wait_for said secret ready || fail "the secret's owner did not start"
    sleep 1
    [ "$(paste)" = hunter2 ] || fail "the secret was replaced: '$(paste)'"
    as_user "$WAYLAND_PEER" clear || fail "the clipboard was not cleared"
    sleep 1
    [ -z "$(paste)" ] || fail "the clearing was replaced: '$(paste)'"
fi

# Switched off from the command line, the next copy stays as copied.
[ "$(snipmark --spy off)" = off ] || fail "snipmark --spy off did not answer off"
printf 'int y;' | copy
sleep 1.5
[ "$(paste)" = 'int y;' ] || fail "a copy with spying off was changed: '$(paste)'"

# The shortcut again: on, with the second bell, and the next copy is converted.
echo "activate hotkey0" >&3
wait_for bells_are 2 || fail "the shortcut rang $(bells) bells, not 2"
printf 'a<b' | copy
wait_for paste_is '<PRE>a&lt;b</PRE>' || fail "the copy after the shortcut was not converted: '$(paste)'"
# Highlighted code, from the next start (the profile's Flavour=code): a paste of the text gives the
# copy byte for byte, CR LF included, with the RTF and the picture beside it.
if [ "$COMPOSITOR" != mutter ]; then
    kill "$SNIPMARK_PID"
    wait "$SNIPMARK_PID" 2>/dev/null || true
    as_user rm -f "$RUNTIME/snipmark-$WAYLAND_DISPLAY"
    as_user sh -c 'mkdir -p "$HOME/.config/Snipmark" &&
        printf "[Configuration]\nTabsize=4\nFlavour=code\n" >"$HOME/.config/Snipmark/Snipmark.ini"'
    start_client "$SNIPMARK" >"$WORK/snipmark-code.out" 2>&1
    SNIPMARK_PID=${CLIENT_PIDS[-1]}
    wait_for test -S "$RUNTIME/snipmark-$WAYLAND_DISPLAY" || fail "Snipmark does not listen again"
    [ "$(snipmark --spy on)" = on ] || fail "snipmark --spy on did not answer on"
    # The native window has the focus again, which the new window took.
    if [ "$COMPOSITOR" = sway ]; then
        as_user env SWAYSOCK="$(echo "$RUNTIME"/sway-ipc.*.sock)" swaymsg '[app_id="foot"] focus' >/dev/null
        wait_for focused_is_foot || fail "foot does not have the focus again"
    fi
    offers_rtf() { as_user timeout 5 wl-paste --list-types 2>/dev/null | grep -qx text/rtf; }
    printf 'int z;\r\n' | copy
    wait_for offers_rtf || fail "no text/rtf beside the copy: $(as_user timeout 5 wl-paste --list-types)"
    cmp -s <(paste) <(printf 'int z;\r\n') || fail "the text is not the copy: '$(paste | od -c)'"
    as_user timeout 5 wl-paste --type image/png >"$WORK/picture.png" || fail "no picture"
    file "$WORK/picture.png" | grep -q 'PNG image data' || fail "the picture is $(file "$WORK/picture.png")"
fi
# A manager that re-offers every change without end: our result is never taken for a new copy
# and converted again. (What the pair holds then is its own affair: its copies race each other,
# and a copy made meanwhile may lose to a stale one of theirs.)
if [ "$COMPOSITOR" != mutter ]; then
    start_client wl-paste --watch wl-copy
    for _ in $(seq 30); do
        [[ $(paste) != *'&amp;'* ]] || fail "our result was converted again: '$(paste)'"
        sleep 0.1
    done
fi
kill -0 "$SNIPMARK_PID" 2>/dev/null || fail "Snipmark ended"
kill -0 "$WINDOW_PID" 2>/dev/null || fail "the native window ended"
echo "ok ($COMPOSITOR)"
