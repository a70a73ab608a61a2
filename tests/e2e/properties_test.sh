# The Properties dialog from the menu, with the keyboard alone: a changed decoration is used by
# the next conversion, and a configuration saved there is what snipmark-convert --config takes.
# Without a store the dialog's first opening brings the ready-made configurations, and
# snipmark-convert knows them as well; an existing store, even an empty one, is left as it was.
# The store lives in the user's data folder, also when the program's folder could be written; an
# older one beside the program moves over whole.
# Usage: properties_test.sh PATH_OF_SNIPMARK (snipmark-convert and the keyword files beside it)
BUILT=$(cd "$(dirname "$1")" && pwd)
source "$(dirname "$0")/lib.sh"

# Copies of the programs in a folder they can write, as in a build tree, with the keyword files.
mkdir "$WORK/bin"
cp "$BUILT"/snipmark "$BUILT"/snipmark-convert "$BUILT"/cpp.txt "$BUILT"/vb.txt "$BUILT"/idl.txt \
    "$BUILT"/def.txt "$WORK/bin/"
SNIPMARK=$WORK/bin/snipmark
CONVERT=$WORK/bin/snipmark-convert
STORE=$XDG_DATA_HOME/Snipmark/Snipmark.cfg
OLD_STORE=$WORK/bin/Snipmark.cfg
READY_MADE=$(printf '%s\n' 'Dark block (inline colours)' 'Mail (inline colours)' 'Web (CSS classes)')
MAIL_INT='<PRE><SPAN STYLE="color:#3770e2;font-weight:bold">int</SPAN> x;</PRE>'

# A fresh install: the ready-made configurations work from the command line, and reading them
# writes no store.
expect_equal "fresh --config 'Mail (inline colours)'" \
    "$(printf 'int x;' | "$CONVERT" --config 'Mail (inline colours)')" "$MAIL_INT"
expect_equal "fresh --list-configs" "$("$CONVERT" --list-configs 2>list.err)" "$READY_MADE"
grep -q ready-made list.err || fail "--list-configs does not mark the ready-made ones: $(cat list.err)"
[ ! -e "$STORE" ] && [ ! -e "$OLD_STORE" ] || fail "reading the ready-made configurations wrote a store"

PROPERTIES=
find_properties() {
    # --all: both conditions, not either.
    PROPERTIES=$(xdotool search --all --onlyvisible --pid "$SNIPMARK_PID" --name '^Properties$' 2>/dev/null | head -n 1)
    [ -n "$PROPERTIES" ]
}
properties_has_focus() {
    [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = Properties ]
}
properties_closed() {
    ! find_properties
}

# Convert ▸ Properties, the menu's last item: two menus to the right of File, then up.
open_properties() {
    xdotool key --clearmodifiers alt+f Right Right Up Return
    wait_for find_properties || fail "Convert > Properties opened no dialog"
    # Snipmark gives the dialog the keyboard itself (setting the focus from here would go to the
    # main window, which the modal dialog blocks).
    wait_for properties_has_focus || fail "the dialog did not take the keyboard"
}

# Closes the dialog with Escape and gives the keyboard back to the main window, which nobody
# else does without a window manager.
cancel_properties() {
    xdotool key --clearmodifiers Escape
    wait_for properties_closed || fail "Escape did not close the dialog"
    timeout 10 xdotool windowfocus --sync "$WINDOW" || fail "the Snipmark window took no focus"
}

start_snipmark
toggle_spy
open_properties

# The focus starts on the tab size; the next edit is the keyword's "Insert before:". Tabbing
# into an edit selects its text, so typing replaces it.
xdotool key --clearmodifiers Tab
xdotool type --delay 20 '<B>'
# On to the configuration list: eleven more edits, OK and Cancel, then the list; and a name.
xdotool key --clearmodifiers --delay 20 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 'Bold'
# The whole block's two edits, then the save button; Enter is OK.
xdotool key --clearmodifiers --delay 20 Tab Tab Tab space
xdotool key --clearmodifiers Return
wait_for properties_closed || fail "OK did not close the dialog"
# Without a window manager nobody hands the keyboard back to the main window.
timeout 10 xdotool windowfocus --sync "$WINDOW" || fail "the Snipmark window took no focus"
[ -s "$STORE" ] || fail "closing the dialog wrote no store at $STORE"
[ ! -e "$OLD_STORE" ] || fail "closing the dialog wrote a store beside the program"

copy_text 'int x;'
wait_for view_is '<PRE><B>int</SPAN> x;</PRE>' ||
    fail "the next conversion did not use the new decoration: view shows '$(view_text)'"
expect_equal "clipboard" "$(clipboard)" '<PRE><B>int</SPAN> x;</PRE>'

expect_equal "configurations" "$("$CONVERT" --list-configs 2>/dev/null)" "Bold"$'\n'"$READY_MADE"
expect_equal "snipmark-convert --config bold" "$(printf 'int x;' | "$CONVERT" --config bold)" \
    '<PRE><B>int</SPAN> x;</PRE>'

# The view remembers the configuration it took its settings from.
quit_snipmark || fail "Snipmark quit with an error"
grep -qx 'CfgName=Bold' "$PROFILE" || fail "the profile does not name Bold: $(cat "$PROFILE")"
grep -qx 'Keyword=<B>' "$PROFILE" || fail "the profile lacks the new decoration: $(cat "$PROFILE")"

# A ready-made configuration, once saved, converts like any other.
expect_equal "snipmark-convert --config 'Mail (inline colours)'" \
    "$(printf 'int x;' | "$CONVERT" --config 'Mail (inline colours)')" "$MAIL_INT"

# A store beside the program, as an older Snipmark wrote it, is what the dialog shows while the
# data folder has none; a closing without a change writes nothing, one with a change moves every
# configuration over.
cp "$STORE" all.cfg
mv "$STORE" "$OLD_STORE"
expect_equal "configurations beside the program" "$("$CONVERT" --list-configs 2>/dev/null)" "Bold"$'\n'"$READY_MADE"
start_snipmark
open_properties
cancel_properties
[ ! -e "$STORE" ] || fail "closing the dialog without a change wrote a store"
open_properties
# From the tab size on to the list, a name, then the save button.
xdotool key --clearmodifiers --delay 20 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 'Moved'
xdotool key --clearmodifiers --delay 20 Tab Tab Tab space
cancel_properties
quit_snipmark || fail "Snipmark quit with an error"
expect_equal "configurations moved over" "$("$CONVERT" --list-configs 2>/dev/null)" \
    "$(printf '%s\n' Bold 'Dark block (inline colours)' 'Mail (inline colours)' Moved 'Web (CSS classes)')"
cmp -s "$OLD_STORE" all.cfg || fail "the old store was changed"
expect_equal "snipmark-convert --config bold, moved over" "$(printf 'int x;' | "$CONVERT" --config bold)" \
    '<PRE><B>int</SPAN> x;</PRE>'

# An empty store stays empty, byte for byte.
printf '\0\0\0\0' >"$STORE"
cp "$STORE" empty.cfg
start_snipmark
open_properties
cancel_properties
cmp -s "$STORE" empty.cfg || fail "opening the dialog changed an empty store: $(od -c "$STORE" | head -n 3)"
