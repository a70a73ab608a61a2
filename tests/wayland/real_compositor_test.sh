#!/usr/bin/env bash
# CWaylandClipboard on a real compositor ($1: sway, kwin or mutter), through
# wayland_clipboard_client ($2), beside wl-clipboard: another program's copy is seen and read,
# our write is read back exactly and not reported again, and, where given as $3, a clipboard
# manager that re-offers every change (wl-paste --watch wl-copy) causes no change of ours. Mutter offers no data
# control: the client finds none there (the X11 clipboard through XWayland serves GNOME).
set -euo pipefail
COMPOSITOR=$1
WITH_MANAGER=${3:-}
source "$(dirname "$0")/compositors.sh"
CLIENT=$(shared_copy "$2")

b64() {
    printf '%s' "$1" | base64 -w0
}

client_said() {
    grep -q -x -F "$1" "$WORK/client.out"
}

changes() {
    grep -c -x changed "$WORK/client.out" || true
}

paste_is() {
    [ "$(as_user timeout 5 wl-paste --no-newline "${@:2}")" = "$1" ]
}

start_compositor "$COMPOSITOR"
if [ "$COMPOSITOR" = mutter ]; then
    ! as_user timeout 10 "$CLIENT" </dev/null >/dev/null 2>&1 || fail "the client found data control"
    echo "ok ($COMPOSITOR)"
    exit 0
fi
mkfifo "$WORK/client.in"
exec 3<>"$WORK/client.in"
start_client "$CLIENT" <&3 >"$WORK/client.out" 2>&1
wait_for client_said "ready wlr-data-control-unstable-v1" || fail "the client did not start"

# A native program's copy, whatever has the focus.
printf 'int x = a<b;' | start_client wl-copy --foreground
wait_for client_said "read Text $(b64 'int x = a<b;')" || fail "the copy was not seen"

# Our write, in both types, read back exactly.
TEXT='<PRE><SPAN CLASS=KEYWORD>int</SPAN> x = a&lt;b;</PRE>'
HTML='<meta charset="utf-8"><PRE><span style="color:blue">int</span> x</PRE>'
echo "write $(b64 "$TEXT") $(b64 "$HTML")" >&3
wait_for paste_is "$TEXT" || fail "wl-paste did not read our write"
paste_is "$HTML" --type text/html || fail "wl-paste did not read our html"
sleep 1
[ "$(changes)" = 2 ] || fail "our write was reported again"

if [ -n "$WITH_MANAGER" ]; then
    start_client wl-paste --watch wl-copy
    sleep 1
    echo "write $(b64 '<PRE>m</PRE>')" >&3
    sleep 2
    before=$(changes)
    sleep 2
    [ "$(changes)" = "$before" ] || fail "the manager's re-offers did not settle"
    [ "$before" = 3 ] || fail "a re-offer of our write was reported as a change"
    # What the clipboard then holds is the pair's own affair: it re-offers its own copies too,
    # each replacing the last, and a read of one that goes can end empty, which it re-offers.
fi
echo "ok ($COMPOSITOR)"
