#!/usr/bin/env bash
# The real Snipmark on sway or KWin ($1) beside what Wayland users run with a clipboard tool; $2
# names the case:
#   x11-focus-xlogo, x11-focus-snipmark: an X11 window (xlogo, or Snipmark's own) has the focus;
#       a native copy and an X11 copy (xclip) are each converted once, and the compositor's
#       descriptors stay few (XWayland's bridge must not loop between two owners of ours).
#   manager-clipman, manager-wl-copy, manager-cat, manager-copyq: a clipboard manager watches
#       (clipman, wl-paste --watch wl-copy, wl-paste --watch cat, CopyQ): one copy gives one
#       conversion, the clipboard ends with it, and the next copy is converted too (but for the
#       pair wl-paste --watch wl-copy, which keeps no later copy by itself).
#   quit: after Snipmark quits (SIGTERM), the last result still pastes, until the next copy.
# Usage: desktop_test.sh COMPOSITOR CASE SNIPMARK
set -euo pipefail
COMPOSITOR=$1
CASE=$2
source "$(dirname "$0")/compositors.sh"
{ read -r SNIPMARK; read -r CONVERT; } < <(shared_copy "$3" "$(dirname "$3")/snipmark-convert")

paste() {
    as_user timeout 5 wl-paste --no-newline 2>/dev/null || true
}

# A manager may give our CR LF line ends back as LF (clipman does): beside one, a paste is
# compared without CRs, and may meanwhile hold a re-offer of the manager's.
LOOSE_LINE_ENDS=
paste_is() {
    if [ -n "$LOOSE_LINE_ENDS" ]; then
        [ "$(paste | tr -d '\r')" = "$(printf '%s' "$1" | tr -d '\r')" ]
    else
        [ "$(paste)" = "$1" ]
    fi
}

# The conversion of the text, as the command line makes it with the same fresh profile, in the
# language guessed, as the window's first start chooses.
converted() {
    printf '%s' "$1" | as_user "$CONVERT" --lang auto
}

# The compositor's own process (not the timeout or bus around it).
compositor_process() {
    local pid comm
    while read -r pid comm; do
        case $comm in sway | kwin_wayland) echo "$pid"; return 0 ;; esac
    done < <(ps -o pid=,comm= -g "$COMPOSITOR_PID")
    return 1
}

# No process serves our result any more (the keeper runs from this test's own copy of Snipmark).
no_keeper() {
    ! ps -eo args= | grep -q -F -x "$SNIPMARK --serve-clipboard"
}

descriptors() {
    ls "/proc/$(compositor_process)/fd" | wc -l
}

# The clipboard shows the conversion of $1 and ends with it, never converted twice. Beside a
# manager that re-offers without end (wl-paste --watch wl-copy), a paste may meanwhile catch one
# of its re-offers, replaced before it was read, empty.
converted_once() {
    local expected _
    expected=$(converted "$1")
    wait_for paste_is "$expected" || fail "'$1' was not converted: the clipboard holds '$(paste)'"
    for _ in $(seq 20); do
        [[ $(paste) != *'&amp;lt;'* ]] || fail "'$1' was converted twice: '$(paste)'"
        [ -n "$LOOSE_LINE_ENDS" ] || paste_is "$expected" ||
            fail "'$1' did not stay converted: the clipboard holds '$(paste)'"
        sleep 0.1
    done
    wait_for paste_is "$expected" || fail "the clipboard did not end with '$1' converted: '$(paste)'"
}

# Every selection, one a line without its line ends, as a watcher of them records it.
SELECTIONS=$WORK/selections
offered() {
    grep -q -x -F "$(printf '%s' "$1" | tr -d '\r\n')" "$SELECTIONS"
}

# Several lines: the conversion ends them with CR LF, which some managers give back as LF.
FIRST=$'int a<b;\nint c; // x\n'

start_compositor "$COMPOSITOR"
export_xwayland_display
start_client "$SNIPMARK" >"$WORK/snipmark.out" 2>&1
SNIPMARK_PID=${CLIENT_PIDS[-1]}
wait_for test -S "$RUNTIME/snipmark-$WAYLAND_DISPLAY" || fail "Snipmark does not listen"
[ "$(as_user "$SNIPMARK" --spy on)" = on ] || fail "snipmark --spy on did not answer on"

case $CASE in
x11-focus-xlogo | x11-focus-snipmark)
    # Started last, xlogo has the focus; Snipmark's window has it when nothing came after it.
    [ "$CASE" = x11-focus-xlogo ] && start_client xlogo >"$WORK/xlogo.out" 2>&1
    sleep 1
    printf "%s" "$FIRST" | start_client wl-copy --foreground
    converted_once "$FIRST"
    printf 'x<y' | start_client xclip -selection clipboard -quiet >/dev/null 2>&1
    converted_once 'x<y'
    count=$(descriptors)
    echo "the compositor's descriptors after both copies: $count"
    [ "$count" -lt 200 ] || fail "the compositor holds $count descriptors"
    ;;
manager-*)
    LOOSE_LINE_ENDS=1
    case $CASE in
    manager-clipman) start_client wl-paste -t text --watch clipman store ;;
    manager-wl-copy)
        : >"$SELECTIONS"
        chmod 666 "$SELECTIONS"
        start_client wl-paste --watch wl-copy
        start_client wl-paste --watch sh -c "tr -d '\\r\\n' >>$SELECTIONS; echo >>$SELECTIONS"
        ;;
    manager-cat) start_client wl-paste --watch cat >/dev/null ;;
    manager-copyq) start_client env QT_QPA_PLATFORM=wayland copyq >"$WORK/copyq.out" 2>&1 ;;
    esac
    sleep 1
    printf "%s" "$FIRST" | start_client wl-copy --foreground
    if [ "$CASE" = manager-wl-copy ]; then
        # When two selections reach the pair's wl-paste in one read, the command it runs for
        # the later one inherits the pipe of the earlier one; that read ends, empty, only once
        # the wl-copy holding the pipe is replaced, and then puts its empty text over whatever
        # replaced it. Two copies close together do that with no Snipmark running, and every
        # later copy is then lost: what the clipboard ends with is the pair's affair. Snipmark
        # must convert each copy once, the next one too, as a watcher of every selection sees.
        for _ in $(seq 30); do
            [[ $(paste) != *'&amp;lt;'* ]] || fail "the copy was converted twice: '$(paste)'"
            sleep 0.1
        done
        offered "$(converted "$FIRST")" || fail "the copy was not converted"
        printf 'x<y' | start_client wl-copy --foreground
        wait_for offered "$(converted 'x<y')" || fail "the next copy was not converted"
        sleep 2
        ! grep -q -F '&amp;lt;' "$SELECTIONS" || fail "a copy was converted twice"
    else
        converted_once "$FIRST"
        printf 'x<y' | start_client wl-copy --foreground
        converted_once 'x<y'
    fi
    ;;
quit)
    printf "%s" "$FIRST" | start_client wl-copy --foreground
    converted_once "$FIRST"
    kill "$SNIPMARK_PID"
    wait "$SNIPMARK_PID" 2>/dev/null || true
    sleep 0.5
    paste_is "$(converted "$FIRST")" || fail "quitting lost the result: '$(paste)'"
    ! no_keeper || fail "no process of ours keeps the result"
    # The next copy replaces it; what kept it then ends.
    printf 'x<y' | start_client wl-copy --foreground
    wait_for paste_is 'x<y' || fail "the next copy was not taken: '$(paste)'"
    wait_for no_keeper || fail "the process that kept the result did not end"
    ;;
*)
    fail "unknown case $CASE"
    ;;
esac
[ "$CASE" = quit ] || kill -0 "$SNIPMARK_PID" 2>/dev/null || fail "Snipmark ended"
echo "ok ($COMPOSITOR $CASE)"
