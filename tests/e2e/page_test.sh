# snipmark-convert --page and --inline, opened in a browser as they are: headless Chromium shows
# the keyword in the stylesheet's colour, which the bare fragment lacks.
# Usage: page_test.sh PATH_OF_SNIPMARK_CONVERT
source "$(dirname "$0")/scratch.sh"
CONVERT=$1
KEYWORD_COLOUR='#3770e2'

command -v chromium >/dev/null || fail "chromium is not installed (./test installs it)"

# Chromium's screenshot of the file, with a profile of its own and nothing from the network.
screenshot() {
    local sandbox=()
    # Its sandbox refuses to run as root.
    [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
    rm -rf profile "$2"
    timeout 60 chromium --headless --disable-gpu --no-first-run --disable-background-networking \
        --disable-component-update --disable-sync --user-data-dir="$WORK/profile" \
        "${sandbox[@]}" --window-size=480,200 --screenshot="$WORK/$2" "file://$WORK/$1" \
        >chromium.log 2>&1 || fail "chromium showed no $1: $(tail -n 5 chromium.log)"
    [ -s "$2" ] || fail "chromium wrote no screenshot of $1: $(tail -n 5 chromium.log)"
}

# How many pixels of the shot have the colour, give or take the edges of anti-aliased glyphs.
pixels_of() {
    convert "$1" -fuzz 4% -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:round(mean*w*h)]' info:
}

printf 'int main(void) { return 0; } // done\n' >sample.c
"$CONVERT" --defaults sample.c >fragment.html
"$CONVERT" --defaults --page sample.c >page.html
"$CONVERT" --defaults --inline sample.c >inline.html
head -c 15 page.html | grep -qx '<!DOCTYPE html>' || fail "the page does not start as HTML5: $(head -n 3 page.html)"
grep -q '<title>sample.c</title>' page.html || fail "the page's title is not the file's name"

screenshot fragment.html fragment.png
expect=$(pixels_of fragment.png "$KEYWORD_COLOUR")
[ "$expect" -eq 0 ] || fail "the bare fragment shows the keyword colour: $expect pixels"
for flavour in page inline; do
    screenshot "$flavour.html" "$flavour.png"
    count=$(pixels_of "$flavour.png" "$KEYWORD_COLOUR")
    [ "$count" -gt 20 ] || fail "--$flavour shows no keyword in $KEYWORD_COLOUR: $count pixels"
done
