# snipmark --convert-now converts the clipboard once with spying off; under Auto a Python copy
# and a C++ copy are each converted in their language and an English paragraph stays exactly as
# copied, the status bar naming each.
source "$(dirname "$0")/lib.sh"

PYTHON='# Sum the squares
def total(values):
    return sum(v * v for v in values)'
CPP='#include <iostream>

// Greets the world
int main()
{
    std::cout << "Hello" << std::endl;
    return 0;
}'
PROSE='The meeting has been moved to Thursday afternoon. Please let me know whether that still
works for you, and bring the slides from last week.'

start_snipmark
expect_spy off "after start-up"

# Spying off: converted on request, once.
copy_text 'a<b'
expect_equal "--convert-now" "$("$SNIPMARK" --convert-now)" ""
wait_for clipboard_is '<PRE>a&lt;b</PRE>' || fail "--convert-now did not convert: '$(clipboard)'"
sleep 0.5
expect_equal "clipboard a moment later" "$(clipboard)" '<PRE>a&lt;b</PRE>'
copy_text 'c<d'
view_text >/dev/null
sleep 0.3
expect_equal "the next copy, spying off" "$(clipboard)" 'c<d'

status=0
"$SNIPMARK" --convert-now --spy on 2>/dev/null || status=$?
expect_equal "exit status of --convert-now with --spy" "$status" 2

pick_language Auto
wait_for status_says "Auto" || fail "the status bar does not say Auto: '$(status_text)'"
toggle_spy

copy_text "$PYTHON"
wait_for clipboard_starts_with '<PRE><SPAN CLASS=COMMENT># Sum the squares</SPAN>'$'\r\n''<SPAN CLASS=KEYWORD>def</SPAN> total' || fail "the Python copy was not converted as Python: '$(clipboard)'"
wait_for status_says "Auto: Python" || fail "the status bar does not name Python: '$(status_text)'"

copy_text "$CPP"
wait_for clipboard_starts_with '<PRE><SPAN CLASS=PREPROCESSOR>#include</SPAN> &lt;iostream&gt;' ||
    fail "the C++ copy was not converted as C++: '$(clipboard)'"
[[ $(clipboard) == *'<SPAN CLASS=KEYWORD>int</SPAN> main()'* ]] || fail "no keyword in the C++ copy: '$(clipboard)'"
wait_for status_says "Auto: C++" || fail "the status bar does not name C++: '$(status_text)'"

printf '%s' "$PROSE" >"$WORK/prose.txt"
copy_as UTF8_STRING <"$WORK/prose.txt"
wait_for status_says "no code" || fail "the status bar does not say the paragraph is no code: '$(status_text)'"
clipboard >"$WORK/after.txt"
cmp -s "$WORK/prose.txt" "$WORK/after.txt" || fail "the paragraph changed: '$(cat "$WORK/after.txt")'"

# None runs: --convert-now starts one first, which converts by the Auto kept in the profile.
quit_snipmark
grep -qx 'Language=auto' "$PROFILE" || fail "the profile keeps no Auto: $(cat "$PROFILE")"
copy_text "$CPP"
timeout 30 "$SNIPMARK" --convert-now || fail "--convert-now with none running failed"
wait_for find_started_copy || fail "--convert-now started no Snipmark"
wait_for clipboard_starts_with '<PRE><SPAN CLASS=PREPROCESSOR>#include</SPAN> &lt;iostream&gt;' ||
    fail "the started Snipmark did not convert: '$(clipboard)'"
focus_snipmark
expect_spy off "in the Snipmark that --convert-now started"
# Not our child: no exit status to wait for.
xdotool key --clearmodifiers alt+f x
wait_for has_exited || fail "the Snipmark that --convert-now started did not quit"
