# One Snipmark per display: a second start shows the running one and exits 0; "snipmark --spy"
# switches the running one, or starts one first; a copy that was killed leaves a socket that
# does not stop the next start; what a peer writes to the socket is read strictly.
source "$(dirname "$0")/lib.sh"

main_windows() {
    local window pid count=0
    for window in $(xdotool search --onlyvisible --name '^Snipmark$' 2>/dev/null); do
        pid=$(xdotool getwindowpid "$window")
        SNIPMARK_PID=$pid snipmark_windows main | grep -qx "$window" && count=$((count + 1))
    done
    echo "$count"
}

start_snipmark
timeout 20 "$SNIPMARK" || fail "a second start did not exit with 0"
kill -0 "$SNIPMARK_PID" || fail "the first Snipmark ended"
expect_equal "main windows after a second start" "$(main_windows)" 1

expect_equal "--spy on" "$("$SNIPMARK" --spy on)" on
expect_spy on "after --spy on"
expect_equal "--spy toggle" "$("$SNIPMARK" --spy toggle)" off
expect_spy off "after --spy toggle"
expect_equal "--spy=on" "$("$SNIPMARK" --spy=on)" on
expect_equal "--spy off" "$("$SNIPMARK" --spy off)" off
status=0
"$SNIPMARK" --spy sideways 2>/dev/null || status=$?
expect_equal "exit status of --spy sideways" "$status" 2

# A peer that says nothing, too much, or something else gets no answer and changes nothing.
SOCKET=$(ls "$XDG_RUNTIME_DIR"/snipmark-* | grep -v '\.lock$')
[ "$(stat -c %a "$SOCKET")" = 700 ] || fail "the socket is open to others: $(stat -c %a "$SOCKET")"
for message in '' 'spy on' 'spy on extra\n' "$(head -c 100000 /dev/zero | tr '\0' x)" 'SPY ON\n'; do
    answer=$(timeout 10 python3 -c '
import socket, sys
peer = socket.socket(socket.AF_UNIX)
peer.connect(sys.argv[1])
peer.settimeout(8)
try:
    peer.sendall(sys.argv[2].encode().decode("unicode_escape").encode())
    print(peer.recv(100).decode(errors="replace"), end="")
except (socket.timeout, ConnectionError):
    pass
' "$SOCKET" "$message") || fail "a peer that wrote '${message:0:20}' hung"
    expect_equal "the answer to '${message:0:20}'" "$answer" ""
done
expect_spy off "after the peers"
expect_equal "--spy toggle after the peers" "$("$SNIPMARK" --spy toggle)" on

# Killed, Snipmark leaves its socket behind; the next start takes it over.
kill -9 "$SNIPMARK_PID"
wait "$SNIPMARK_PID" 2>/dev/null || true
[ -S "$SOCKET" ] || fail "the killed Snipmark left no socket to test with"
start_snipmark
expect_spy off "in the next start"
quit_snipmark

# None runs: --spy starts one first.
expect_equal "--spy on with none running" "$(timeout 30 "$SNIPMARK" --spy on)" on
wait_for find_started_copy || fail "--spy on started no Snipmark"
focus_snipmark
expect_spy on "in the Snipmark that --spy started"
# Not our child: no exit status to wait for.
xdotool key --clearmodifiers alt+f x
wait_for has_exited || fail "the Snipmark that --spy started did not quit"
