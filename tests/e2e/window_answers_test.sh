# While an owner that never answers, then one that sends a byte a second, holds the clipboard,
# the window answers every ping of a window manager's within 100 ms; a copy that comes during
# such a read wins over it at once.
source "$(dirname "$0")/lib.sh"
SLOW_OWNER=$2
WINDOW_PING=$3

start_snipmark
toggle_spy
expect_spy on "after the menu"
for owner in mute trickle; do
    start_owner "$SLOW_OWNER" "$owner"
    "$WINDOW_PING" "$WINDOW" 5000 100 || fail "the window did not answer in time while a $owner owner held the clipboard"
    # The read of the slow owner's copy gives up for the next copy.
    started=$SECONDS
    copy_text 'a<b'
    until view_is '<PRE>a&lt;b</PRE>'; do
        [ $((SECONDS - started)) -lt 5 ] || fail "the copy after the $owner owner waited for it: '$(view_text)'"
        sleep 0.05
    done
    end_owners
    copy_text 'reset'
    wait_for view_is '<PRE>reset</PRE>' || fail "the copy after the $owner owner ended was not converted"
done
