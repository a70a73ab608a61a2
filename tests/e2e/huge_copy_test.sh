# A 50 MB copy converts and lands on the clipboard whole, while the window keeps answering; the
# view shows the result's beginning and says how much it leaves out. The same with Rich paste
# on, where a result this large goes as text alone.
source "$(dirname "$0")/lib.sh"

sample='int main(void) { return a < b && c > d ? 1 : 0; } // "done"'
for _ in $(seq 8); do sample+=$'\n'"$sample"; done
: >input.cpp
while [ "$(stat -c %s input.cpp)" -lt $((50 << 20)) ]; do printf '%s\n' "$sample" >>input.cpp; done

snipmark-convert() { "$(dirname "$SNIPMARK")/snipmark-convert" "$@"; }
snipmark-convert --lang cpp <input.cpp >expected.html || fail "snipmark-convert failed"

shown_note() {
    local text
    text=$(view_text) && [[ $text == 'Snipmark: this result is too long to show whole.'* ]]
}

for rich in 0 1; do
    mkdir -p "$(dirname "$PROFILE")"
    printf '[Configuration]\nRichPaste=%s\n' "$rich" >"$PROFILE"
    start_snipmark
    toggle_spy
    # Snipmark owns the primary selection once the view's text is selected: reading it needs
    # Snipmark's own event loop.
    view_text >/dev/null
    copy_as UTF8_STRING <input.cpp

    deadline=$((SECONDS + 90))
    until shown_note; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the 50 MB copy was not converted in time (rich paste $rich)"
        timeout 1 xclip -selection primary -o >/dev/null 2>&1
        [ $? -ne 124 ] || fail "the window stopped answering for more than a second (rich paste $rich)"
        sleep 0.2
    done

    clipboard >output.html || fail "the result could not be read (rich paste $rich)"
    cmp -s output.html expected.html ||
        fail "the clipboard's result ($(stat -c %s output.html) bytes) differs from snipmark-convert's ($(stat -c %s expected.html)), rich paste $rich"
    expect_equal "clipboard formats besides text, rich paste $rich" "$(formats_besides_text)" ""
    quit_snipmark || fail "Snipmark quit with an error"
    end_owners
done
