# Highlighted code, as the profile's Flavour keeps it: the clipboard's text stays the copy byte for
# byte, and real programs take the colours beside it: Writer pastes the RTF in colour in a
# monospace font, a rich-text editor the html, and the picture decodes and reads as the code. A
# password manager's secret is left alone in this way too.
source "$(dirname "$0")/lib.sh"
PEER=$2
RICH_EDITOR=$3
PYTHON=$4
printf '[Configuration]\nTabsize=4\nFlavour=code\n' >"$PROFILE"

# Three lines with Windows line ends, the longest 26 columns.
SOURCE=$'int main() {\r\n    return 42; // answer\r\n}\r\n'

offers() {
    clipboard -t TARGETS | grep -qx "$1"
}

start_snipmark
toggle_spy
copy_text "$SOURCE"
wait_for offers text/rtf || fail "no text/rtf on the clipboard: $(clipboard -t TARGETS)"
clipboard >text.out
printf '%s' "$SOURCE" | cmp -s - text.out || fail "the text is not the copy: '$(od -c text.out)'"
expect_equal "formats besides the text" "$(formats_besides_text | sort | tr '\n' ' ')" \
    "image/png text/html text/richtext text/rtf "
# Our own write is no copy: nothing was converted twice.
view_is "$(printf '<PRE><SPAN CLASS=KEYWORD>int</SPAN> main() {\n    <SPAN CLASS=KEYWORD>return</SPAN> <SPAN CLASS=NUMBER>42</SPAN>; <SPAN CLASS=COMMENT>// answer</SPAN>\n}</PRE>')" ||
    fail "the view shows '$(view_text)'"

# The picture: a PNG of three lines at twice the scale, with margins, that reads as the code.
clipboard -t image/png >picture.png
size=$(identify -format '%w %h' picture.png) || fail "the picture does not decode: $(file picture.png)"
read -r width height <<<"$size"
[ "$width" -ge $((2 * (26 * 5 + 24))) ] && [ "$width" -le $((2 * (26 * 14 + 24))) ] &&
    [ "$height" -ge $((2 * (3 * 10 + 24))) ] && [ "$height" -le $((2 * (3 * 24 + 24))) ] ||
    fail "the picture is $size pixels"
words=$(tesseract picture.png - 2>/dev/null | tr -s ' \n' ' ')
for word in main return 42 answer; do
    grep -qw -- "$word" <<<"$words" || fail "tesseract does not read '$word' off the picture: '$words'"
done

formats=$(timeout 10 "$RICH_EDITOR") || fail "the rich-text editor did not paste"
grep -qx '#3770e2 bold upright int' <<<"$formats" || fail "the editor shows no coloured keyword: $formats"

pasted=$(timeout 120 "$PYTHON" "$(dirname "$0")/writer_paste.py" "$WORK") || fail "Writer did not paste"
keyword=$(grep -m1 '|return$' <<<"$pasted") || fail "Writer shows no keyword of its own: $pasted"
[ "${keyword%% *}" = "#3770e2" ] || fail "Writer shows the keyword as $keyword"
font=${keyword#* }
font=${font%|*}
# The font as the desktop has it, or the one fontconfig puts in its place.
[ "$(fc-match -f '%{spacing}' "$font")" = 100 ] || fail "Writer's font $font is not monospace"

start_peer secret 'hunter2<pw>' 2000
expect_equal "clipboard after the secret" "$(clipboard)" 'hunter2<pw>'
offers text/rtf && fail "the secret was converted: $(clipboard -t TARGETS)"
focus_snipmark
quit_snipmark || fail "Snipmark quit with an error"
grep -qx 'Flavour=code' "$PROFILE" || fail "the way was not kept: $(cat "$PROFILE")"
