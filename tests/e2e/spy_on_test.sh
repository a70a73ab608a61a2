# With spying on, each copied text is converted once and the HTML replaces it on the clipboard
# and in the view. Also keeps a screenshot of the window for the README.
source "$(dirname "$0")/lib.sh"
SCREENSHOT=$2

start_snipmark
toggle_spy

copy_text 'a<b'
wait_for view_is '<PRE>a&lt;b</PRE>' || fail "the copy was not converted: view shows '$(view_text)'"
expect_equal "clipboard" "$(clipboard)" '<PRE>a&lt;b</PRE>'
expect_equal "clipboard formats besides text" "$(formats_besides_text)" ""

# Lines from a Linux program end in LF alone, so a blank line is LF LF: it stays a blank line.
copy_text $'a\n\nb'
wait_for view_is $'<PRE>a\n\nb</PRE>' || fail "the blank line was lost: view shows '$(view_text)'"
expect_equal "clipboard" "$(clipboard)" $'<PRE>a\r\n\r\nb</PRE>'

# The result, copied again (from the view, say), is a new copy and converted again.
copy_text '<PRE>a&lt;b</PRE>'
wait_for view_is '<PRE>&lt;PRE&gt;a&amp;lt;b&lt;/PRE&gt;</PRE>' ||
    fail "a copy of the HTML was not converted: view shows '$(view_text)'"

# A program that hands out its copy once and quits at once: the clipboard's owner goes away
# while Snipmark converts, and that news must not convert Snipmark's own result again.
printf 'x>y' | copy_as UTF8_STRING -loops 1
wait_for view_is '<PRE>x&gt;y</PRE>' ||
    fail "a copy whose owner quit was not converted exactly once: view shows '$(view_text)'"
expect_equal "view, a moment later" "$(view_text)" '<PRE>x&gt;y</PRE>'
expect_equal "clipboard" "$(clipboard)" '<PRE>x&gt;y</PRE>'

# A longer sample for the screenshot; the view paints its new text right after the write.
copy_sample_program
xdotool windowsize "$WINDOW" 640 320
sleep 0.5
import -window "$WINDOW" "$SCREENSHOT"
