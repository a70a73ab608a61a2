# ./run without any display says so and fails at once, before it installs or builds anything.
set -euo pipefail
SOURCE_DIR=$1

output=$(env -u DISPLAY -u WAYLAND_DISPLAY "$SOURCE_DIR/run" 2>&1) &&
    { echo "FAIL: ./run succeeded without a display" >&2; exit 1; }
[[ $output == *"no display"* ]] || { echo "FAIL: ./run did not say why: $output" >&2; exit 1; }
