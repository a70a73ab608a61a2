# A copy with no text format (an image alone) is left alone, with spying on; the view takes no
# typing.
source "$(dirname "$0")/lib.sh"

clipboard_is_picture() {
    clipboard -t image/png | cmp -s - picture.png
}

start_snipmark
usage=$(view_text)
# The view is read-only: typing, Enter and Alt+Q (no menu has Q) change nothing in it.
xdotool type --delay 20 'typed'
xdotool key --clearmodifiers Return alt+q
expect_equal "view after typing into it" "$(view_text)" "$usage"
toggle_spy

convert -size 8x8 xc:red picture.png
copy_as image/png <picture.png
wait_for clipboard_is_picture || fail "the image did not reach the clipboard: $(clipboard -t TARGETS)"
expect_equal "view after copying an image" "$(view_text)" "$usage"
clipboard_is_picture || fail "the image is no longer on the clipboard: $(clipboard -t TARGETS)"

# Spying still works after it.
copy_text 'a<b'
wait_for view_is '<PRE>a&lt;b</PRE>' || fail "the next copy was not converted: view shows '$(view_text)'"
