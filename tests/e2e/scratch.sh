# Shared by the end-to-end tests that need no X server: a temporary directory as the home and
# the working directory of everything they start, removed at the end, and fail.
set -euo pipefail

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data XDG_CACHE_HOME=$WORK/cache
cd "$WORK"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
