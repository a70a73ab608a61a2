# Clipboard managers from Debian with their defaults, each beside Snipmark in turn: every copy
# settles after one conversion, a copy of two lines included.
source "$(dirname "$0")/lib.sh"
export HOME=$WORK

# The view shows the result's "\r\n" as line breaks.
clipboard_shows() {
    [ "$(clipboard | tr -d '\r')" = "$1" ]
}

settles_at() {
    wait_for view_is "$1" || return 1
    sleep 1.5
    view_is "$1" && wait_for clipboard_shows "$1"
}

for manager in "autocutsel -selection CLIPBOARD" copyq; do
    command -v "${manager%% *}" >/dev/null || fail "${manager%% *} is not installed"
    $manager >/dev/null 2>&1 &
    OWNER_PIDS+=($!)
    sleep 1
    start_snipmark
    toggle_spy
    copy_text 'a<b'
    settles_at '<PRE>a&lt;b</PRE>' || fail "$manager: 'a<b' did not settle: '$(view_text)'"
    copy_text $'int x;\nint y;'
    settles_at $'<PRE><SPAN CLASS=KEYWORD>int</SPAN> x;\n<SPAN CLASS=KEYWORD>int</SPAN> y;</PRE>' ||
        fail "$manager: two lines did not settle: '$(view_text)'"
    quit_snipmark
    end_owners
done
