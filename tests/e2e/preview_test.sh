# View ▸ Preview shows the last result rendered with the stylesheet's colours, and keeps a
# screenshot of it for the README beside the window's.
source "$(dirname "$0")/lib.sh"
SCREENSHOT=$(dirname "$2")/snipmark-preview.png

# How many pixels of the shot have the colour, give or take the edges of anti-aliased glyphs.
pixels_of() {
    convert "$1" -fuzz 4% -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:round(mean*w*h)]' info:
}

start_snipmark
toggle_spy
xdotool windowsize "$WINDOW" 640 560
copy_sample_program

import -window "$WINDOW" before.png
expect_equal "keyword-coloured pixels without the preview" "$(pixels_of before.png '#3770e2')" 0

# View ▸ Preview, from the keyboard.
xdotool key --clearmodifiers alt+v p
sleep 0.5
import -window "$WINDOW" "$SCREENSHOT"
for colour in '#3770e2' '#228722' '#b63ecf' '#d63d3d' '#0f8383'; do
    count=$(pixels_of "$SCREENSHOT" "$colour")
    [ "$count" -gt 5 ] || fail "the preview shows no $colour: $count pixels"
done

# The state outlives the run; switched off again, it is kept as off.
quit_snipmark || fail "Snipmark quit with an error"
grep -qx 'Preview=1' "$PROFILE" || fail "the preview's state was not kept: $(cat "$PROFILE")"
start_snipmark
xdotool key --clearmodifiers alt+v p
quit_snipmark || fail "Snipmark quit with an error"
grep -qx 'Preview=0' "$PROFILE" || fail "the preview's switch-off was not kept: $(cat "$PROFILE")"
