# Shared by ./run and ./test: installing what is missing, building, a private X server.

# Packages that building the two programs needs: the compiler and build tools, Qt 6 with its
# SVG support and its translation tools (CMake's LinguistTools, lupdate and lrelease), the xcb
# headers of our X11 code, the Wayland client library and its scanner for our Wayland code, and
# scdoc for the manual pages. ./test adds those of the tests.
BUILD_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev qt6-l10n-tools libgl-dev libxcb1-dev libxcb-keysyms1-dev libxcb-xkb-dev libxcb-res0-dev libwayland-dev scdoc"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the named Debian packages that are not installed yet; after --alone, without the
# packages they recommend.
need_packages() {
    local missing=() options=()
    if [ "${1:-}" = --alone ]; then
        options=(--no-install-recommends)
        shift
    fi
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing ${missing[*]}"
    as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${options[@]}" "${missing[@]}" >/dev/null
}

# npm fetches the grammars pinned in grammars/package-lock.json. Debian's package when there is
# no npm at all: a Node.js from elsewhere brings its own, which Debian's would conflict with.
need_npm() {
    command -v npm >/dev/null || need_packages npm
}

# Configures $1 with the remaining arguments passed to cmake.
configure_into() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# Configures and builds everything into $1 with the remaining arguments passed to cmake.
build_into() {
    configure_into "$@"
    cmake --build "$1" -j "$(nproc)"
}

# Starts an X server of our own and exports DISPLAY and XAUTHORITY; it is ended when the script
# exits. It lets in only the clients that show its cookie, ours, and no other program on the
# machine.
start_xvfb() {
    local cookie
    XVFB_DIR=$(mktemp -d)
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    : >"$XVFB_DIR/server"
    : >"$XVFB_DIR/client"
    # The server takes every cookie of its file, whatever display the entry names.
    xauth -q -f "$XVFB_DIR/server" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
    # -noreset: by default the server resets when its last client leaves, and refuses the
    # clients that come during the reset, such as the next test's program.
    Xvfb -displayfd 1 -auth "$XVFB_DIR/server" -screen 0 1280x1024x24 -nolisten tcp -noreset \
        >"$XVFB_DIR/display" 2>/dev/null &
    XVFB_PID=$!
    trap 'kill "$XVFB_PID" 2>/dev/null; rm -rf "$XVFB_DIR"' EXIT
    for _ in $(seq 100); do
        [ -s "$XVFB_DIR/display" ] && break
        sleep 0.1
    done
    [ -s "$XVFB_DIR/display" ] || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$XVFB_DIR/display")"
    export XAUTHORITY=$XVFB_DIR/client
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
}
