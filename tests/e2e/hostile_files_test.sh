# Hostile files where Snipmark looks for its own: a damaged profile, keyword files that are a
# FIFO or a directory, a store that is a FIFO. Snipmark starts, converts and quits; the profile
# it writes keeps what it could read.
source "$(dirname "$0")/lib.sh"

mkdir -p "$(dirname "$PROFILE")"
{
    printf '[Configuration]\nKeyword=<B>\nTabsize=999999999999\n\x00\xff\xfe[[[\n'
    printf '%.0s\x01\x80=\x7f"\\' $(seq 500)
    printf '\n[Configuration]\nKeyword2=</B>\n'
} >"$PROFILE"
# The current directory is searched first.
mkfifo cpp.txt Snipmark.cfg
mkdir vb.txt

start_snipmark
toggle_spy
copy_text 'int x;'
wait_for clipboard_starts_with '<PRE>' || fail "nothing was converted: '$(clipboard)'"
# The FIFO is passed over for the program directory's keyword file; the damaged profile's
# keyword decoration is read.
clipboard_starts_with '<PRE><B>int</' || fail "the profile's Keyword was not used: '$(clipboard)'"

# Bytes that are no UTF-8, control characters and a NUL: the text up to the NUL converts, its
# bytes as they came.
printf 'a\xff\x01<\tb\x00c' | copy_as UTF8_STRING
wait_for clipboard_starts_with $'<PRE>a\xff\x01&lt;' ||
    fail "junk bytes were not converted: '$(clipboard | od -c | head -3)'"
[[ $(clipboard) == *'b</PRE>' ]] || fail "the text after the tab was lost: '$(clipboard)'"
quit_snipmark || fail "Snipmark did not quit cleanly"
grep -q '^Keyword=<B>' "$PROFILE" || fail "the profile lost Keyword: $(cat -v "$PROFILE")"
[ -p cpp.txt ] && [ -p Snipmark.cfg ] && [ -d vb.txt ] || fail "a hostile file was replaced"
