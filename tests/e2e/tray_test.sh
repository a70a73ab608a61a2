# In a real tray: right after start-up the icon shows the crossed-out spectacles with the tip
# "Toggle spy"; releasing the left or the right button over it toggles spying and the image
# follows; a double click toggles twice; pressing, moving and the middle button do not toggle.
source "$(dirname "$0")/lib.sh"

start_tray
start_snipmark
wait_for find_tray_icon || fail "no tray icon showed"

icon_is_off || fail "the icon after start-up is not the crossed-out one"

# The tip shows as a tool tip of its own, read back with OCR.
tip_window() {
    TIP_WINDOW=$(snipmark_windows other | head -n 1)
    [ -n "$TIP_WINDOW" ]
}
xdotool mousemove --window "$TRAY_ICON" 8 8 sleep 0.2 mousemove --window "$TRAY_ICON" 10 10
wait_for tip_window || fail "hovering over the icon showed no tip"
import -window "$TIP_WINDOW" "$WORK/tip.png"
convert "$WORK/tip.png" -scale 400% "$WORK/tip-large.png"
tip=$(tesseract "$WORK/tip-large.png" - --psm 7 2>/dev/null | head -n 1)
expect_equal "the icon's tip" "$tip" "Toggle spy"
expect_spy off "after start-up"

click_icon() {
    xdotool mousemove --window "$TRAY_ICON" 8 8 click "$@"
}

click_icon 1
expect_spy on "after a left click"
wait_for icon_is_on || fail "the icon did not change to the plain spectacles"
# A menu would take the keyboard, and the next check's Ctrl+A with it.
click_icon 3
expect_spy off "after a right click"
wait_for icon_is_off || fail "the icon did not change back"

click_icon --repeat 2 --delay 80 1
expect_spy off "after a double click"
click_icon 2
expect_spy off "after a middle click"

# A press, moving over the icon, and a release away from it. (No check while the button is
# down: xdotool's --clearmodifiers would release it.)
xdotool mousemove --window "$TRAY_ICON" 8 8 mousedown 1 mousemove --window "$TRAY_ICON" 12 12 \
    sleep 0.2 mousemove 600 600 mouseup 1
expect_spy off "after a press, a move and a release away from the icon"

# Off a moment ago, on after a click: the other ways and the tray agree.
click_icon 1
expect_spy on "after one more click"
toggle_spy
expect_spy off "after the menu"
wait_for icon_is_off || fail "the icon did not follow the menu"

# Quitting takes the icon away; the tray stays.
quit_snipmark
for pid in "${HELPER_PIDS[@]}"; do
    kill -0 "$pid" 2>/dev/null || fail "the tray ended with Snipmark"
done
