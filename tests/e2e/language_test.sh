# The language chosen in the toolbar's picker: a Python copy gets Python's comment and keyword
# decorated on the real clipboard, the status bar names Python, and the choice is there again
# after a restart.
source "$(dirname "$0")/lib.sh"

PYTHON='# Sum the squares
def total(values):
    return sum(v * v for v in values)'

python_converted() {
    clipboard_starts_with '<PRE><SPAN CLASS=COMMENT># Sum the squares</SPAN>'$'\r\n''<SPAN CLASS=KEYWORD>def</SPAN> total'
}

start_snipmark
toggle_spy
pick_language Python
wait_for status_says "Python" || fail "the status bar does not name Python: '$(status_text)'"
# The keyboard stays with the view (view_text fails otherwise).
view_text >/dev/null
copy_text "$PYTHON"
wait_for python_converted || fail "the Python copy was not converted as Python: '$(clipboard)'"
quit_snipmark
grep -qx 'Language=python' "$PROFILE" || fail "the profile keeps no Python: $(cat "$PROFILE")"

start_snipmark
wait_for status_says "Spying off ? Python" ||
    fail "after a restart the status bar does not say Python: '$(status_text)'"
toggle_spy
copy_text "$PYTHON"
wait_for python_converted || fail "after a restart the copy was not converted as Python: '$(clipboard)'"

# Back to C++ in the picker: the same text's # is a directive again.
pick_language 'C++'
wait_for status_says "C++" || fail "the status bar does not name C++: '$(status_text)'"
copy_text "$PYTHON"
wait_for clipboard_starts_with '<PRE><SPAN CLASS=PREPROCESSOR>#' ||
    fail "the copy was not converted as C++: '$(clipboard)'"
quit_snipmark
grep -qx 'Language=cpp' "$PROFILE" || fail "the profile does not say C++: $(cat "$PROFILE")"
