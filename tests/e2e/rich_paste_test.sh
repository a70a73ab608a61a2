# Rich paste. Off, as at first, the clipboard offers the HTML as text alone, byte for byte as
# ever. On (Convert ▸ Rich paste), it offers the same text and the same result as text/html with
# the stylesheet's colours inline in a monospace block, which a rich-text editor shows in colour;
# the switch is kept.
source "$(dirname "$0")/lib.sh"
RICH_EDITOR=$3

SOURCE='int x; // c'
HTML='<PRE><SPAN CLASS=KEYWORD>int</SPAN> x; <SPAN CLASS=COMMENT>// c</SPAN></PRE>'
RICH_HTML='<meta charset="utf-8"><DIV STYLE="font-family:monospace;white-space:pre"><PRE><SPAN CLASS=KEYWORD STYLE="color:#3770e2;font-weight:bold">int</SPAN> x; <SPAN CLASS=COMMENT STYLE="color:#228722;font-style:italic">// c</SPAN></PRE></DIV>'

# Convert ▸ Rich paste, from the keyboard: the item above Properties, the last.
toggle_rich_paste() {
    xdotool key --clearmodifiers alt+f Right Right Up Up Return
}

offers_html() {
    clipboard -t TARGETS | grep -qx text/html
}

# The clipboard's text, byte for byte, is the converted HTML.
expect_text_flavour() {
    clipboard >text.out
    printf '%s' "$HTML" | cmp -s - text.out || fail "$1: the text flavour is '$(cat text.out)'"
}

start_snipmark
toggle_spy
copy_text "$SOURCE"
wait_for clipboard_is "$HTML" || fail "the copy was not converted: '$(clipboard)'"
expect_text_flavour "rich paste off"
expect_equal "clipboard formats besides text, rich paste off" "$(formats_besides_text)" ""

toggle_rich_paste
copy_text "$SOURCE"
wait_for offers_html || fail "no text/html on the clipboard with rich paste on: $(clipboard -t TARGETS)"
expect_text_flavour "rich paste on"
expect_equal "clipboard formats besides text, rich paste on" "$(formats_besides_text)" "text/html"
clipboard -t text/html >html.out
printf '%s' "$RICH_HTML" | cmp -s - html.out || fail "the text/html flavour is '$(cat html.out)'"

formats=$(timeout 10 "$RICH_EDITOR") || fail "the rich-text editor did not paste"
grep -qx '#3770e2 bold upright int' <<<"$formats" || fail "the editor shows no coloured keyword: $formats"
grep -qx '#228722 normal italic // c' <<<"$formats" || fail "the editor shows no coloured comment: $formats"

# Kept in the profile: on at the next start, and off again once switched off.
quit_snipmark || fail "Snipmark quit with an error"
grep -qx 'RichPaste=1' "$PROFILE" || fail "rich paste was not kept: $(cat "$PROFILE")"
start_snipmark
toggle_spy
copy_text "$SOURCE"
wait_for offers_html || fail "rich paste was not on after a restart: $(clipboard -t TARGETS)"
toggle_rich_paste
copy_text "$SOURCE"
wait_for clipboard_is "$HTML" || fail "the copy was not converted: '$(clipboard)'"
expect_equal "clipboard formats besides text, rich paste off again" "$(formats_besides_text)" ""
quit_snipmark || fail "Snipmark quit with an error"
grep -qx 'RichPaste=0' "$PROFILE" || fail "rich paste off was not kept: $(cat "$PROFILE")"
