# Parcellite taking every copy over, with its line breaks trimmed and a block decoration that
# ends in a line break: each copy is converted once, not again in the changed form parcellite
# offers.
source "$(dirname "$0")/lib.sh"
command -v parcellite >/dev/null || { echo "parcellite is not installed"; exit 77; }

mkdir -p "$XDG_CONFIG_HOME/parcellite" "$(dirname "$PROFILE")"
printf '[rc]\nuse_copy=true\ntrim_newline=true\n' >"$XDG_CONFIG_HOME/parcellite/parcelliterc"
printf '[Configuration]\nAll="<PRE>\\n"\n' >"$PROFILE"

HOME=$WORK parcellite -n >/dev/null 2>&1 &
OWNER_PIDS+=($!)
start_snipmark
toggle_spy

settles_at() {
    wait_for view_is "$1" || return 1
    sleep 2.5
    view_is "$1"
}

# Parcellite takes the clipboard over once it has seen the copy.
copy_text 'a<b'
settles_at $'<PRE>\na&lt;b</PRE>' || fail "'a<b' did not settle: view shows '$(view_text)'"
wait_for clipboard_is '<PRE> a&lt;b</PRE>' || fail "parcellite did not take the copy over: '$(clipboard)'"

copy_text $'int x;\nint y;'
settles_at $'<PRE>\n<SPAN CLASS=KEYWORD>int</SPAN> x;\n<SPAN CLASS=KEYWORD>int</SPAN> y;</PRE>' ||
    fail "two lines did not settle: view shows '$(view_text)'"
