# Quitting writes the whole profile, defaults included, although nothing was changed; the first
# start's Auto among them.
FIRST_START=1
source "$(dirname "$0")/lib.sh"

[ ! -e "$PROFILE" ] || fail "the test started with a profile"
start_snipmark
quit_snipmark || fail "Snipmark quit with an error"
[ -f "$PROFILE" ] || fail "no profile at $PROFILE after quitting"

# The window's geometry goes under a group of its own.
expect_equal "profile groups" "$(grep '^\[' "$PROFILE")" "[Configuration]"$'\n'"[Window]"
keys=$(sed -n 's/=.*//p' "$PROFILE" | sort | tr '\n' ' ')
expect_equal "profile keys" "$keys" "All All2 CfgName Character Character2 Comment Comment2 Geometry Keyword Keyword2 Language Number Number2 Preprocessor Preprocessor2 String String2 Tabsize "
grep -qx 'Tabsize=4' "$PROFILE" || fail "Tabsize is not 4: $(cat "$PROFILE")"
grep -qx 'Language=auto' "$PROFILE" || fail "the first start is not Auto: $(cat "$PROFILE")"
