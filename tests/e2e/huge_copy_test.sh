# A 50 MB copy converts and lands on the clipboard whole, while the window keeps answering; the
# view shows the result's beginning and says how much it leaves out.
source "$(dirname "$0")/lib.sh"

sample='int main(void) { return a < b && c > d ? 1 : 0; } // "done"'
for _ in $(seq 8); do sample+=$'\n'"$sample"; done
: >input.cpp
while [ "$(stat -c %s input.cpp)" -lt $((50 << 20)) ]; do printf '%s\n' "$sample" >>input.cpp; done

start_snipmark
toggle_spy
# Snipmark owns the primary selection once the view's text is selected: reading it needs
# Snipmark's own event loop.
view_text >/dev/null
copy_as UTF8_STRING <input.cpp

deadline=$((SECONDS + 90))
shown_note() {
    local text
    text=$(view_text) && [[ $text == 'Snipmark: this result is too long to show whole.'* ]]
}
until shown_note; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the 50 MB copy was not converted in time"
    timeout 1 xclip -selection primary -o >/dev/null 2>&1
    [ $? -ne 124 ] || fail "the window stopped answering for more than a second"
    sleep 0.2
done

snipmark-convert() { "$(dirname "$SNIPMARK")/snipmark-convert" "$@"; }
clipboard >output.html || fail "the result could not be read"
snipmark-convert <input.cpp >expected.html || fail "snipmark-convert failed"
cmp -s output.html expected.html ||
    fail "the clipboard's result ($(stat -c %s output.html) bytes) differs from snipmark-convert's ($(stat -c %s expected.html))"
