# A copy that converts for a while leaves the window free: `snipmark --spy off` is answered
# while it converts, and its result is then left out; quitting during a conversion ends the
# program at once, the copy left as it was.
source "$(dirname "$0")/lib.sh"
PEER=$2

# Starts Snipmark spying in language $1, and has clipboard_peer offer file $2; returns a moment
# after Snipmark asked for the text, its read done.
copy_while_spying() {
    mkdir -p "$(dirname "$PROFILE")"
    printf '[Configuration]\nLanguage=%s\n' "$1" >"$PROFILE"
    start_snipmark
    toggle_spy
    expect_spy on "before the slow copy"
    start_peer serve "$2"
    wait_for grep -q asked "$OWNER_LOG" || fail "Snipmark did not read the copy of $2"
    sleep 0.1
}

# Real code, a little under 4 MiB: half a second of conversion or so.
stdlib=$(python3 -c 'import sysconfig; print(sysconfig.get_paths()["stdlib"])')
# head ends the pipe early: cat's SIGPIPE is no failure here.
(set +o pipefail; find "$stdlib" -maxdepth 1 -name '*.py' -print0 | LC_ALL=C sort -z | xargs -0 cat 2>/dev/null |
    head -c 4000000 >code.py)
copy_while_spying python code.py
state=$(timeout 10 "$SNIPMARK" --spy off) || fail "snipmark --spy off was not answered"
expect_equal "the remote's answer" "$state" off
clipboard >now.py
cmp -s now.py code.py || fail "the copy was converted before the remote's switch took effect"
# Nor once the conversion is over, spying being off.
sleep 2
clipboard >now.py
cmp -s now.py code.py || fail "the conversion was written with spying off"
expect_spy off "after the remote"
quit_snipmark || fail "Snipmark quit with an error"
end_owners

# Unclosed brackets, which the JSON parser is slow over: seconds.
head -c 200000 /dev/zero | tr '\0' '[' >brackets.json
copy_while_spying json brackets.json
quit_snipmark || fail "Snipmark quit with an error during a conversion"
clipboard >now.json
cmp -s now.json brackets.json || fail "the copy did not stay as it was"
