# A password manager's secret is neither converted nor shown, and stays on the clipboard as the
# password manager offered it; so does its clearing of it afterwards.
source "$(dirname "$0")/lib.sh"
PEER=$2

start_snipmark
toggle_spy
copy_text 'a<b'
wait_for view_is '<PRE>a&lt;b</PRE>' || fail "spying did not start: view shows '$(view_text)'"

start_peer secret 'hunter2<pw>' 2000
expect_equal "view after the secret" "$(view_text)" '<PRE>a&lt;b</PRE>'
expect_equal "clipboard" "$(clipboard)" 'hunter2<pw>'
expect_equal "the password manager's hint" "$(clipboard -t x-kde-passwordManagerHint)" secret

# The password manager clears the clipboard to an empty text.
wait_for clipboard_is '' || fail "the secret was not cleared: clipboard holds '$(clipboard)'"
expect_equal "view after the clear" "$(view_text)" '<PRE>a&lt;b</PRE>'
expect_equal "clipboard after the clear" "$(clipboard)" ''

# The next copy is converted again, also an empty one.
copy_text ''
wait_for clipboard_is '<PRE></PRE>' || fail "an empty copy was not converted: '$(clipboard)'"
copy_text 'x>y'
wait_for view_is '<PRE>x&gt;y</PRE>' || fail "the copy after the secret was not converted: view '$(view_text)', clipboard '$(clipboard)'"
