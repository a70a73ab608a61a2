# Highlighted code pasted into a web page's rich-text field: Chromium (a real window on the tests'
# X server, with a profile of its own and nothing from the network) takes the html, and the
# keyword shows in its colour in a monospace font.
source "$(dirname "$0")/lib.sh"
printf '[Configuration]\nTabsize=4\nFlavour=code\n' >"$PROFILE"
# The defaults' keyword colour, #3770e2, as a browser computes it.
KEYWORD_COLOUR='rgb(55, 112, 226)'

# A field that has the focus and logs, on each input, every run of its text as
# "RUN COLOUR|PITCH|TEXT" with the text in JSON and the pitch "fixed" or "proportional" as the
# run's font measures, then its html. (Chromium logs nothing that a page says before it has
# loaded.)
cat >field.html <<'PAGE'
<!DOCTYPE html>
<title>Paste target</title>
<div id="field" contenteditable="true" style="min-height: 200px"></div>
<script>
const field = document.getElementById("field");
const canvas = document.createElement("canvas").getContext("2d");
function pitch(font) {
    canvas.font = font;
    return canvas.measureText("iiii").width === canvas.measureText("WWWW").width ? "fixed" : "proportional";
}
field.addEventListener("input", () => {
    const texts = document.createTreeWalker(field, NodeFilter.SHOW_TEXT);
    for (let text; (text = texts.nextNode());) {
        const style = getComputedStyle(text.parentElement);
        console.log("RUN " + style.color + "|" + pitch(style.font) + "|" + JSON.stringify(text.data));
    }
    console.log("HTML " + JSON.stringify(field.innerHTML));
});
field.focus();
</script>
PAGE

CHROMIUM_PID=
# Chromium runs in a session of its own, so that its group (the browser and all its helpers)
# ends by its PID.
start_chromium() {
    local sandbox=()
    # Its sandbox refuses to run as root.
    [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
    # Its lock socket goes in the test's folder too, and it finds no D-Bus.
    mkdir chromium-tmp
    env TMPDIR="$WORK/chromium-tmp" DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus" \
        DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WORK/no-bus" \
        setsid chromium --ozone-platform=x11 --no-first-run --user-data-dir="$WORK/chromium" \
        "${sandbox[@]}" --proxy-server=127.0.0.1:9 --host-resolver-rules='MAP * ~NOTFOUND' \
        --disable-crash-reporter --disable-background-networking --disable-component-update \
        --disable-sync --enable-logging=stderr --v=0 --window-size=800,600 \
        --app="file://$WORK/field.html" \
        >chromium.log 2>&1 &
    CHROMIUM_PID=$!
}

chromium_has_ended() {
    ps -e -o pgid=,stat= | awk -v group="$CHROMIUM_PID" '$1 == group && $2 !~ /^Z/ { alive = 1 } END { exit alive }'
}

end_chromium() {
    [ -n "$CHROMIUM_PID" ] || return 0
    kill -- -"$CHROMIUM_PID" 2>/dev/null || true
    wait_for chromium_has_ended || kill -KILL -- -"$CHROMIUM_PID" 2>/dev/null || true
    wait "$CHROMIUM_PID" 2>/dev/null || true
    CHROMIUM_PID=
}
trap 'end_chromium; cleanup' EXIT

find_chromium_window() {
    CHROMIUM_WINDOW=$(xdotool search --onlyvisible --name '^Paste target' 2>/dev/null | head -n 1)
    [ -n "$CHROMIUM_WINDOW" ]
}

# The field's html, as Chromium logged it first, cut short for a message.
pasted_html() {
    grep -m 1 -o '"HTML .*' chromium.log | cut -c 1-400
}

paste_into_chromium() {
    xdotool key --clearmodifiers ctrl+v
    WAIT_SECONDS=1 wait_for grep -q '"HTML ' chromium.log
}

start_snipmark
toggle_spy
copy_text $'int main(void)\n{\n    return 0;\n}\n'
# Snipmark has written its result once the view answers.
view_text >/dev/null

start_chromium
WAIT_SECONDS=60 wait_for find_chromium_window || fail "Chromium showed no page: $(tail -n 5 chromium.log)"
timeout 10 xdotool windowfocus --sync "$CHROMIUM_WINDOW" || fail "Chromium's window took no focus"
# Until the page has loaded, a paste may go nowhere: Ctrl+V again each second.
WAIT_SECONDS=30 wait_for paste_into_chromium || fail "Chromium pasted nothing: $(tail -n 5 chromium.log)"

run=$(grep -m 1 -o 'RUN [^|]*|[^|]*|"return"' chromium.log) ||
    fail "the keyword is no run of its own: $(pasted_html)"
colour=${run#RUN }
colour=${colour%%|*}
[ "$colour" = "$KEYWORD_COLOUR" ] || fail "the keyword shows in $colour: $(pasted_html)"
[[ $run == *'|fixed|'* ]] || fail "the keyword's font is not monospace: $(pasted_html)"

end_chromium
focus_snipmark
quit_snipmark || fail "Snipmark quit with an error"
