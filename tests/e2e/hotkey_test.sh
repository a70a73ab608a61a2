# Ctrl+Alt+Shift+S from anywhere: each press rings the bell and toggles spying, a held key toggles
# once, a new keyboard map keeps it working; held by another program, it does nothing, and the
# menu, the tray icon and the remote switch still switch; once that program lets it go, it works
# again within ten seconds.
source "$(dirname "$0")/lib.sh"
BELL_LISTENER=$2
KEY_GRABBER=$3

BELLS=$WORK/bells
"$BELL_LISTENER" >"$BELLS" &
HELPER_PIDS+=($!)
wait_for grep -q listening "$BELLS" || fail "the bell listener did not start"

bells() {
    grep -c bell "$BELLS" || true
}

bells_are() {
    [ "$(bells)" = "$1" ]
}

hot_key() {
    xdotool key --clearmodifiers ctrl+alt+shift+s
}

start_snipmark
hot_key
expect_spy on "after the hot key"
wait_for bells_are 1 || fail "the hot key rang $(bells) bells, not 1"
hot_key
expect_spy off "after the hot key again"
wait_for bells_are 2 || fail "switching off rang no bell"

# Held for more than a second, the key repeats some fifteen times.
xdotool keydown ctrl+alt+shift+s sleep 1.5 keyup ctrl+alt+shift+s
expect_spy on "after holding the hot key"
wait_for bells_are 3 || fail "holding the hot key rang $(($(bells) - 2)) bells, not 1"

# Dvorak puts S on another key: the hot key follows it.
setxkbmap us -variant dvorak
trap 'setxkbmap us; cleanup' EXIT
hot_key
expect_spy off "after the hot key in another keyboard map"
setxkbmap us
hot_key
expect_spy on "after the hot key back in the first map"
# Late bells from the held key would show here.
wait_for bells_are 5 || fail "$(bells) bells after five presses"
quit_snipmark

# Another program holds the key before Snipmark starts.
GRABBER_OUT=$WORK/grabber
"$KEY_GRABBER" >"$GRABBER_OUT" &
GRABBER_PID=$!
HELPER_PIDS+=($GRABBER_PID)
wait_for grep -q grabbed "$GRABBER_OUT" || fail "the key grabber did not grab the key"
start_tray
start_snipmark
wait_for find_tray_icon || fail "no tray icon showed"
before=$(bells)
hot_key
expect_spy off "after the hot key that another program holds"
expect_equal "bells from a hot key that another program holds" "$(bells)" "$before"
toggle_spy
expect_spy on "after the menu"
xdotool mousemove --window "$TRAY_ICON" 8 8 click 1
expect_spy off "after a click on the tray icon"
expect_equal "the remote switch" "$("$SNIPMARK" --spy on)" on
expect_spy on "after the remote switch"

# Pressed while the key is not ours yet, the keys go to the focused window and ring nothing.
bell_within_half_a_second() {
    for _ in $(seq 10); do
        [ "$(bells)" != "$before" ] && return 0
        sleep 0.05
    done
    return 1
}
kill "$GRABBER_PID"
wait "$GRABBER_PID" 2>/dev/null || true
released=$SECONDS
before=$(bells)
until hot_key && bell_within_half_a_second; do
    [ $((SECONDS - released)) -lt 10 ] || fail "the hot key did not come back within 10 s of its release"
done
echo "the hot key came back $((SECONDS - released)) s after its release"
expect_spy off "after the hot key came back"
