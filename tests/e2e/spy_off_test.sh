# With spying off (as at every start), a copy stays as it was, on the clipboard and in the view.
source "$(dirname "$0")/lib.sh"

start_snipmark
usage=$(view_text)
[[ $usage == "Snipmark version 2.01"* ]] || fail "the view does not show the usage text: $usage"

copy_text 'a<b'
wait_for clipboard_is 'a<b' || fail "the copy did not reach the clipboard"
expect_equal "view after a copy with spying off" "$(view_text)" "$usage"
expect_equal "clipboard with spying off" "$(clipboard)" 'a<b'
