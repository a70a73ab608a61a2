# An owner that takes the clipboard and never answers: the spy gives up on it in bounded time
# and converts the next copy.
source "$(dirname "$0")/lib.sh"
PEER=$2

start_snipmark
toggle_spy
start_peer mute 'never sent'
copy_text 'a<b'
deadline=$((SECONDS + 60))
until view_is '<PRE>a&lt;b</PRE>'; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the copy after the mute owner was not converted: '$(view_text)'"
done
echo "converted after $((SECONDS - deadline + 60)) s"
expect_equal "clipboard" "$(clipboard)" '<PRE>a&lt;b</PRE>'
