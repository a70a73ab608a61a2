# The window shows before the desktop answers: beside a compositor that takes the connection and
# answers nothing (or only the probe), and a portal that answers no call, it waits for neither. Whoever answers in
# time serves: the compositor's clipboard and the portal's hot key when they answer once the
# window shows, the X11 clipboard and grab when they never do.
# Usage: start_up_test.sh SNIPMARK FAKE_COMPOSITOR FAKE_PORTAL WAYLAND_PEER BUS_CONFIG BELL_LISTENER
source "$(dirname "$0")/../e2e/lib.sh"
FAKE_COMPOSITOR=$2
FAKE_PORTAL=$3
WAYLAND_PEER=$4
BUS_CONFIG=$5
BELL_LISTENER=$6

# A bus of our own, for the portal alone.
dbus-daemon --nofork --print-address=1 --config-file="$BUS_CONFIG" >"$WORK/bus.out" 2>&1 &
HELPER_PIDS+=($!)
wait_for grep -q unix: "$WORK/bus.out" || fail "the bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus.out")
export DBUS_SESSION_BUS_ADDRESS

said() {
    grep -q -x -F "$2" "$WORK/$1.out"
}

# Starts a held helper ($1: compositor or portal; then its command): it answers nothing until
# `release NAME`.
start_held() {
    local name=$1
    shift
    mkfifo "$WORK/$name.in"
    # Open for writing too, so that opening it does not wait for a reader.
    eval "exec {fd}<>\"\$WORK/\$name.in\""
    "$@" held <&"$fd" >"$WORK/$name.out" 2>&1 &
    HELPER_PIDS+=($!)
    eval "${name}_in=$fd"
    wait_for said "$name" ready || fail "the $name did not start: $(cat "$WORK/$name.out")"
}

release() {
    local fd=${1}_in
    echo go >&"${!fd}"
}

peer() {
    "$WAYLAND_PEER" "$@"
}

wayland_paste_is() {
    [ "$(timeout 5 "$WAYLAND_PEER" paste 2>/dev/null)" = "$1" ]
}

# Ends Snipmark, then the helpers, each by its PID; the keeper of its write ends with the
# clipboard it serves (the next copy, or the compositor gone).
end_case() {
    kill "$SNIPMARK_PID"
    wait_for has_exited || fail "Snipmark did not end"
    SNIPMARK_PID=
    end_owners
    for pid in "${HELPER_PIDS[@]:1}"; do kill "$pid" 2>/dev/null || true; done
    HELPER_PIDS=("${HELPER_PIDS[0]}")
    end_keeper
    no_keeper || fail "a keeper of our write stayed"
}

# A compositor and a portal that answer once the window shows: both are used.
export WAYLAND_DISPLAY=wayland-late
start_held compositor "$FAKE_COMPOSITOR" "$WAYLAND_DISPLAY" wlr
start_held portal "$FAKE_PORTAL"
start_snipmark
release compositor
release portal
wait_for said portal "bound hotkey0 CTRL+ALT+SHIFT+s Toggle spy" ||
    fail "the portal's late answer was not taken: the shortcut was never bound"
"$SNIPMARK" --spy on >/dev/null || fail "spying did not switch on"
peer copy 'a<b' >"$WORK/copy.out" 2>&1 &
OWNER_PIDS+=($!)
wait_for wayland_paste_is '<PRE>a&lt;b</PRE>' ||
    fail "the late compositor's clipboard is not the one in use: it holds '$(peer paste)'"
end_case
rm -f "$WORK"/compositor.in "$WORK"/portal.in

# A compositor that answers the probe and then holds: the window does not wait on it, and its
# clipboard serves through the probe's connection.
export WAYLAND_DISPLAY=wayland-probed
start_held compositor "$FAKE_COMPOSITOR" "$WAYLAND_DISPLAY" wlr after-first
start_snipmark
timeout 1 "$SNIPMARK" --spy on >/dev/null || fail "the window waited on the compositor after its probe"
release compositor
peer copy 'e<f' >"$WORK/copy.out" 2>&1 &
OWNER_PIDS+=($!)
wait_for wayland_paste_is '<PRE>e&lt;f</PRE>' ||
    fail "the probed compositor's clipboard is not the one in use: it holds '$(peer paste)'"
end_case
rm -f "$WORK"/compositor.in

# A compositor and a portal that never answer: once their time is up, the X11 clipboard and the
# X11 grab serve. What the clipboard holds when it starts serving is known, not converted: copies
# are made until one is; the hot key rings the bell once it is grabbed.
converts_a_copy() {
    end_owners
    copy_text 'c<d'
    WAIT_SECONDS=1 wait_for clipboard_is '<PRE>c&lt;d</PRE>'
}
bells_rung() {
    grep -q bell "$WORK/bells.out"
}
rings_the_bell() {
    xdotool key --clearmodifiers ctrl+alt+shift+s
    WAIT_SECONDS=1 wait_for bells_rung
}
"$BELL_LISTENER" >"$WORK/bells.out" 2>&1 &
HELPER_PIDS+=($!)
wait_for grep -q listening "$WORK/bells.out" || fail "the bell listener did not start"
export WAYLAND_DISPLAY=wayland-silent
start_held compositor "$FAKE_COMPOSITOR" "$WAYLAND_DISPLAY" wlr
start_held portal "$FAKE_PORTAL"
start_snipmark
"$SNIPMARK" --spy on >/dev/null || fail "spying did not switch on"
wait_for converts_a_copy || fail "beside a silent compositor no X11 copy was converted: '$(clipboard)'"
wait_for rings_the_bell || fail "beside a silent portal the hot key was never X11's"
end_case
echo ok
