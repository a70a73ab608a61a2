# Shared by the end-to-end tests: one Snipmark of its own on the X server that ./test started,
# with its profile in a temporary directory, driven through the real clipboard (xclip) and real
# key presses (xdotool). Usage in a test: source lib.sh PATH_OF_SNIPMARK.
set -euo pipefail

SNIPMARK=$1
# A test that finds no X server is skipped (ctest's SKIP_RETURN_CODE), not failed.
[ -n "${DISPLAY:-}" ] || { echo "no X display: run the tests through ./test"; exit 77; }

WORK=$(mktemp -d)
export XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
PROFILE=$XDG_CONFIG_HOME/Snipmark/Snipmark.ini
cd "$WORK"
# The profile of an earlier run, which keeps C++; a test of the first start (FIRST_START=1)
# begins with none, which guesses.
if [ -z "${FIRST_START:-}" ]; then
    mkdir -p "$(dirname "$PROFILE")"
    printf '[Configuration]\nTabsize=4\n' >"$PROFILE"
fi

SNIPMARK_PID=
WINDOW=
OWNER_PIDS=()
# Other programs a test starts: a tray, a bell listener...
HELPER_PIDS=()

cleanup() {
    for pid in $SNIPMARK_PID "${OWNER_PIDS[@]}" "${HELPER_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    [ -z "$SNIPMARK_PID" ] || wait_for has_exited || true
    end_keeper
    rm -rf "$WORK"
}

# The process that a Snipmark which quit while the clipboard held its result leaves serving it
# (snipmark --serve-clipboard), until the next copy: this test's own, told by its runtime folder,
# as other tests may run keepers of the same program beside it.
keeper_runs() {
    local pid args
    while read -r pid args; do
        [ "$args" = "$SNIPMARK --serve-clipboard" ] &&
            tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -q -x -F "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" &&
            return 0
    done < <(ps -eo pid=,args=)
    return 1
}

no_keeper() {
    ! keeper_runs
}

# Ends the keeper as the next copy would: a copy of nothing, pasted once, after which nobody owns
# the clipboard, as before the test.
end_keeper() {
    keeper_runs || return 0
    printf '' | xclip -quiet -selection clipboard -loops 1 -i >/dev/null 2>&1 &
    local pid=$!
    wait_for no_keeper || true
    timeout 5 xclip -selection clipboard -o >/dev/null 2>&1 || true
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../wait.sh"

# The window's width and height, "W H".
window_size() {
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
    echo "$WIDTH $HEIGHT"
}

# Snipmark's visible windows of one kind, told by their size: "main", the tray's "icon" (small
# and square), or "other" (a tool tip, a menu).
snipmark_windows() {
    local window size kind
    for window in $(xdotool search --onlyvisible --pid "$SNIPMARK_PID" --name '^Snipmark$' 2>/dev/null); do
        size=$(window_size "$window")
        kind=other
        if [ "${size% *}" -ge 200 ] && [ "${size#* }" -ge 100 ]; then kind=main
        elif [ "${size% *}" = "${size#* }" ] && [ "${size% *}" -le 64 ]; then kind=icon
        fi
        [ "$kind" = "$1" ] && echo "$window"
    done
    return 0
}

find_window() {
    WINDOW=$(snipmark_windows main | head -n 1)
    [ -n "$WINDOW" ]
}

# Starts Snipmark and gives its main window the keyboard.
start_snipmark() {
    "$SNIPMARK" &
    SNIPMARK_PID=$!
    focus_snipmark
}

# The Snipmark that another start started, not our child: its window, then its process.
find_started_copy() {
    local window
    window=$(xdotool search --onlyvisible --name '^Snipmark$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && SNIPMARK_PID=$(xdotool getwindowpid "$window")
}

focus_snipmark() {
    wait_for find_window || fail "the Snipmark window did not show"
    timeout 10 xdotool windowfocus --sync "$WINDOW" || fail "the Snipmark window took no focus"
}

# Spy ▸ Spy clipboard, from the keyboard: the File menu, then one menu to the right.
toggle_spy() {
    xdotool key --clearmodifiers alt+f Right Down Return
}

# File ▸ Exit; then waits until the process has ended and succeeds if it ended with 0.
quit_snipmark() {
    xdotool key --clearmodifiers alt+f x
    wait_for has_exited || fail "Snipmark did not quit"
    local pid=$SNIPMARK_PID
    SNIPMARK_PID=
    wait "$pid"
}

has_exited() {
    local state
    state=$(ps -o stat= -p "$SNIPMARK_PID" || true)
    [ -z "$state" ] || [ "${state:0:1}" = Z ]
}

# Copies standard input to the clipboard as another program would, offered as the target $1;
# more options for xclip may follow. Returns once xclip has taken the clipboard (it says it
# waits for requests right after). It stays the owner until it loses the clipboard or the test
# ends.
copy_as() {
    local log
    log=$(mktemp -p "$WORK")
    # <&0: a background command would otherwise read /dev/null instead of a redirected file.
    xclip -quiet -selection clipboard -t "$@" -i <&0 >"$log" 2>&1 &
    OWNER_PIDS+=($!)
    wait_for grep -q Waiting "$log" || fail "xclip did not take the clipboard: $(cat "$log")"
}

copy_text() {
    printf '%s' "$1" | copy_as UTF8_STRING
}

# Reads a selection, giving up when its owner does not answer.
read_selection() {
    timeout 5 xclip -selection "$@" -o 2>/dev/null
}

clipboard() {
    read_selection clipboard "$@"
}

clipboard_is() {
    [ "$(clipboard)" = "$1" ]
}

clipboard_starts_with() {
    [[ $(clipboard) == "$1"* ]]
}

# The clipboard's targets other than the text forms and the X selection's own.
formats_besides_text() {
    clipboard -t TARGETS | grep -v -x -E \
        'TARGETS|MULTIPLE|TIMESTAMP|SAVE_TARGETS|UTF8_STRING|STRING|TEXT|COMPOUND_TEXT|text/plain.*' || true
}

# The view's whole text, read back through the primary selection after Ctrl+A selects it all.
# A marker owns the primary selection first, so that a stale selection is never taken for it.
# Key presses reach Snipmark after every clipboard change made before them, so this also waits
# until Snipmark has handled those.
view_text() {
    local marker="(no selection yet)" pid selected=0
    printf '%s' "$marker" | xclip -quiet -selection primary -i >/dev/null 2>&1 &
    pid=$!
    if wait_for primary_is "$marker"; then
        xdotool key --clearmodifiers ctrl+a
        wait_for primary_is_not "$marker" && selected=1
    fi
    # The marker's xclip has ended by itself once Snipmark took the selection.
    kill "$pid" 2>/dev/null || true
    wait "$pid" || true
    [ "$selected" = 1 ] || fail "Ctrl+A in the view put nothing in the primary selection"
    read_selection primary
}

view_is() {
    [ "$(view_text)" = "$1" ]
}

primary_is() {
    [ "$(read_selection primary)" = "$1" ]
}

primary_is_not() {
    local text
    text=$(read_selection primary) && [ "$text" != "$1" ]
}

expect_equal() {
    [ "$2" = "$3" ] || fail "$1: expected '$3', got '$2'"
}

# Fails unless spying is $1 ("on" or "off"), as a copy shows: converted, or left as it was.
# $2 says when, for the message.
expect_spy() {
    copy_text 'p<q'
    # Snipmark has handled the copy once the view answers.
    view_text >/dev/null
    local state=off
    clipboard_is '<PRE>p&lt;q</PRE>' && state=on
    expect_equal "spying $2" "$state" "$1"
}

# Starts a tray (an XEmbed one, as in many desktop panels) at the screen's top right.
start_tray() {
    trayer --edge top --align right --widthtype pixel --width 96 --heighttype pixel --height 24 \
        >/dev/null 2>&1 &
    HELPER_PIDS+=($!)
}

find_tray_icon() {
    TRAY_ICON=$(snipmark_windows icon | head -n 1)
    [ -n "$TRAY_ICON" ]
}

# How many pixels of the icon are plainly red: the "off" spectacles are crossed out in red.
red_pixels() {
    import -window "$TRAY_ICON" png:- 2>/dev/null |
        convert png:- -fx '(r>0.7 && g<0.3 && b<0.3) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:
}

icon_is_off() {
    [ "$(red_pixels)" -gt 10 ]
}

icon_is_on() {
    [ "$(red_pixels)" -eq 0 ]
}

# Starts a test program that owns the clipboard, with these arguments; returns once it says it is
# ready. It is ended with the other owners. OWNER_LOG is its output.
start_owner() {
    local program=$1 log
    shift
    log=$(mktemp -p "$WORK")
    OWNER_LOG=$log
    "$program" "$@" >"$log" 2>&1 &
    OWNER_PIDS+=($!)
    wait_for grep -q ready "$log" || fail "$(basename "$program") $1 did not start: $(cat "$log")"
}

# Starts the tests' clipboard_peer ($PEER) with these arguments.
start_peer() {
    start_owner "$PEER" "$@"
}

# Ends the processes whose PIDs the array named $1 holds, and empties it.
end_all() {
    local -n pids=$1
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    pids=()
}

# Ends the programs that owned the clipboard so far.
end_owners() {
    end_all OWNER_PIDS
}

# Copies a short C program, for the screenshots, and waits until Snipmark has converted it.
copy_sample_program() {
    copy_text '#include <stdio.h>

/* Counts the lines of standard input. */
int main(void)
{
    int c, lines = 0;
    while ((c = getchar()) != EOF)
        if (c == '"'\n'"')
            ++lines;
    printf("%d\n", lines);
    return 0;
}'
    wait_for clipboard_starts_with '<PRE><SPAN CLASS=PREPROCESSOR>#include' || fail "the sample was not converted"
}

# The status bar's text, read off the window with OCR: its last 22 rows, enlarged.
status_text() {
    import -window "$WINDOW" png:- 2>/dev/null |
        convert png:- -gravity south -crop x22+0+0 +repage -scale 400% png:- |
        tesseract - - --psm 7 2>/dev/null | head -n 1
}

# Whether the status bar holds the pattern; OCR reads its "·" as anything, so "?" stands for it.
status_says() {
    # shellcheck disable=SC2053
    [[ $(status_text) == *$1* ]]
}

# Chooses a language (or Auto) in the toolbar's picker as a user does: a click on the picker,
# the toolbar's last widget (the rightmost thing on its row), then its name typed into the list
# that opens, and Return.
pick_language() {
    local spot
    # The toolbar's row, between the menu bar and the view: for each line, the rightmost pixel
    # that differs from the row's background; the picker's right edge is the rightmost of them.
    spot=$(import -window "$WINDOW" png:- 2>/dev/null |
        convert png:- -crop x28+0+24 +repage -colorspace gray -depth 8 txt:- |
        awk -F'[,: ()]+' 'NR > 1 { g[$2 "," $1] = $4; if ($1 > w) w = $1; if ($2 > h) h = $2 }
            function edge(y,   x, d) {
                for (x = w - 3; x >= 0; x--) {
                    d = g[y "," x] - g[y "," (w - 2)]
                    if (d > 40 || d < -40) return x
                }
                return -1
            }
            END {
                for (y = 0; y <= h; y++) if (edge(y) > best) best = edge(y)
                for (y = 0; y <= h; y++) if (edge(y) == best) { n++; sum += y }
                print best - 40, int(sum / n) + 24
            }')
    xdotool mousemove --window "$WINDOW" ${spot% *} ${spot#* } click 1
    sleep 0.5
    xdotool type --delay 50 "$1"
    xdotool key Return
    # Away from the picker, whose prompt would hide the state.
    xdotool mousemove --window "$WINDOW" 300 300
}
