# The inline flavour (what Rich paste offers as text/html) as AbiWord's HTML importer reads it:
# every run of the code keeps a monospace font and the keyword its colour, whatever AbiWord
# makes of <PRE>.
# Usage: abiword_test.sh PATH_OF_SNIPMARK_CONVERT
source "$(dirname "$0")/scratch.sh"
CONVERT=$1

printf 'int main(void)\n{\n    return 0;\n}\n' >sample.c
"$CONVERT" --defaults --inline sample.c >rich.html
# No display: AbiWord converts on its own.
env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 abiword --import-extension=html --to=abw rich.html \
    -o rich.abw >abiword.log 2>&1 || fail "AbiWord did not read the flavour: $(tail -n 5 abiword.log)"

# The runs of text in the document's body: <c props="...">text</c>; no text stands outside one.
body=$(sed -n '/<section/,/<\/section>/p' rich.abw | sed 's|<br/>||g')
runs=$(grep -oE '<c props="[^"]*">[^<]+' <<<"$body" || true)
[ -n "$runs" ] || fail "AbiWord made no runs of text: $(cat rich.abw)"
bare=$(sed -E 's|<c [^>]*>[^<]*</c>||g; s|<[^>]*>||g' <<<"$body" | tr -d ' \n')
[ -z "$bare" ] || fail "text outside any run, in the paragraph's font: $bare"
if grep -v 'font-family:monospace' <<<"$runs"; then
    fail "these runs lost the monospace font"
fi
grep -q 'font-weight:bold; font-family:monospace; color:3770e2">int' <<<"$runs" ||
    fail "the keyword lost its colour: $runs"
