# Shared by the tests on real Wayland compositors from Debian (sway, KWin, Mutter), each started
# headless in a runtime directory of its own, bounded in time and ended by its PID. Run as root,
# the compositor and its clients run as an unprivileged user (sway refuses root), from copies of
# the programs in a folder of the test's own that this user can read; otherwise as the user
# running the test. Usage: source compositors.sh; start_compositor sway|kwin|mutter; then
# as_user COMMAND... runs a client on it. A compositor that is not installed skips the test.
#
# The test runs in a mount namespace of its own with a private /tmp, so that the XWayland a
# compositor starts leaves no lock file or socket behind, and sees no other one's. What the test
# was given under the machine's /tmp is bound into it.
if [ -z "${SNIPMARK_TEST_NAMESPACE:-}" ]; then
    if [ "$(id -u)" -eq 0 ]; then
        NAMESPACE=(unshare --mount --propagation private)
    else
        NAMESPACE=(unshare --user --map-current-user --mount --propagation private)
    fi
    exec env SNIPMARK_TEST_NAMESPACE=1 "${NAMESPACE[@]}" bash "$0" "$@"
fi
private_tmp() {
    local path top
    exec 9</tmp
    mount -t tmpfs -o mode=1777 tmpfs /tmp
    mkdir -m 1777 /tmp/.X11-unix
    for path in "$0" "$@" "$PWD"; do
        [[ $path == /tmp/?* ]] || continue
        top=${path#/tmp/}
        top=${top%%/*}
        [ -e "/proc/self/fd/9/$top" ] && [ ! -e "/tmp/$top" ] || continue
        if [ -d "/proc/self/fd/9/$top" ]; then mkdir "/tmp/$top"; else : >"/tmp/$top"; fi
        mount --no-canonicalize --bind "/proc/self/fd/9/$top" "/tmp/$top"
    done
    exec 9<&-
}
private_tmp "$@"
# The machine's X server is none of the test's: its cookie is out of sight now.
unset XAUTHORITY

# How long a compositor may run at most, in seconds.
COMPOSITOR_LIMIT=${COMPOSITOR_LIMIT:-120}
TEST_USER=snipmarktest

WORK=$(mktemp -d)
chmod 755 "$WORK"
# The clients start here: the caller's folder may be closed to the test's user.
cd "$WORK"
RUNTIME=$WORK/runtime
mkdir -m 700 "$RUNTIME" "$WORK/home"
# Every program of the test has its own profile, store and caches.
HOME_ENV=(HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
          XDG_CACHE_HOME="$WORK/home/.cache" XDG_STATE_HOME="$WORK/home/.local/state"
          XDG_RUNTIME_DIR="$RUNTIME")
mkdir -p "$WORK/home/.config" "$WORK/home/.local/share" "$WORK/home/.cache" "$WORK/home/.local/state"
BIN=$WORK/bin
mkdir -m 755 "$BIN"
COMPOSITOR_PID=
CLIENT_PIDS=()

# Ends the clients, then the compositor with what it started (XWayland, a bus): its process
# group, which it leads.
end_compositor() {
    local pid
    for pid in "${CLIENT_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "$COMPOSITOR_PID" ]; then
        kill -- -"$COMPOSITOR_PID" 2>/dev/null || true
        wait "$COMPOSITOR_PID" 2>/dev/null || true
    fi
    CLIENT_PIDS=()
    COMPOSITOR_PID=
}

cleanup_compositor() {
    end_compositor
    rm -rf "$WORK"
}
trap cleanup_compositor EXIT

if [ "$(id -u)" -eq 0 ]; then
    id "$TEST_USER" >/dev/null 2>&1 ||
        useradd --system --no-create-home --shell /usr/sbin/nologin "$TEST_USER"
    chown -R "$TEST_USER:" "$RUNTIME" "$WORK/home"
    USER_COMMAND=(setpriv --reuid="$TEST_USER" --regid="$(id -g "$TEST_USER")" --clear-groups)
else
    USER_COMMAND=()
fi

# Ends the test as failed ($COMPOSITOR names the compositor), with what the clients said in
# $WORK/*.out.
fail() {
    echo "FAIL ($COMPOSITOR): $*" >&2
    local log
    for log in "$WORK"/*.out; do
        [ -f "$log" ] && sed "s|^|$(basename "$log" .out): |" "$log" >&2
    done
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../wait.sh"

# Copies the programs into $BIN, with what the built Snipmark reads beside it, and prints each
# copy's path: the build tree may lie in a folder the test's user cannot enter.
shared_copy() {
    local program data
    for program in "$@"; do
        cp "$program" "$BIN/"
        if [ -e "$(dirname "$program")/snipmark.css" ]; then
            for data in "$(dirname "$program")"/{*.txt,*.css,licenses,translations}; do
                [ -e "$BIN/$(basename "$data")" ] || cp -r "$data" "$BIN/"
            done
        fi
        echo "$BIN/$(basename "$program")"
    done
    chmod -R a+rX "$BIN"
}

# Replaces the shell with the command, on the compositor: a background one's $! is then the
# command's own PID.
exec_as_user() {
    exec "${USER_COMMAND[@]}" env "${HOME_ENV[@]}" "$@"
}

# Runs the command on the compositor.
as_user() {
    (exec_as_user "$@")
}

# The compositor's socket, once it listens.
compositor_socket() {
    local socket
    for socket in "$RUNTIME"/wayland-*; do
        [ -S "$socket" ] && { basename "$socket"; return 0; }
    done
    return 1
}

# Starts the compositor ($1) and exports WAYLAND_DISPLAY; skips the test (77) when it is not
# installed, fails when it does not listen within ten seconds.
start_compositor() {
    local log=$WORK/$1.log
    case $1 in
    sway)
        command -v sway >/dev/null || exit 77
        printf 'xwayland enable\n' >"$WORK/sway.conf"
        exec_as_user setsid env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
            timeout "$COMPOSITOR_LIMIT" sway -c "$WORK/sway.conf" >"$log" 2>&1 &
        ;;
    kwin)
        command -v kwin_wayland >/dev/null || exit 77
        # The installed binary carries a file capability that a process like ours may not
        # take up, and then refuses to start; a copy carries none.
        cp /usr/bin/kwin_wayland "$BIN/kwin_wayland"
        exec_as_user setsid timeout "$COMPOSITOR_LIMIT" dbus-run-session -- \
            "$BIN/kwin_wayland" --virtual --xwayland --socket wayland-kwin >"$log" 2>&1 &
        ;;
    mutter)
        command -v mutter >/dev/null || exit 77
        exec_as_user setsid timeout "$COMPOSITOR_LIMIT" dbus-run-session -- \
            mutter --headless --wayland --virtual-monitor 1280x1024 \
            --wayland-display wayland-mutter >"$log" 2>&1 &
        ;;
    *)
        echo "unknown compositor $1" >&2
        return 1
        ;;
    esac
    COMPOSITOR_PID=$!
    local deadline=$((SECONDS + 10))
    until compositor_socket >/dev/null; do
        if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$COMPOSITOR_PID" 2>/dev/null; then
            echo "$1 did not start:" >&2
            cat "$log" >&2
            return 1
        fi
        sleep 0.1
    done
    WAYLAND_DISPLAY=$(compositor_socket)
    export WAYLAND_DISPLAY
}

# Starts a client on the compositor in the background, ended with it. <&0: a background
# command would otherwise read /dev/null instead of a redirected input.
start_client() {
    exec_as_user "$@" <&0 &
    CLIENT_PIDS+=($!)
}

# Exports DISPLAY of the compositor's XWayland, and XAUTHORITY where it asks for a cookie
# (Mutter): the X display whose lock file one of the compositor's processes holds, the lowest
# where it holds several. XWayland itself may start only once a client comes.
export_xwayland_display() {
    local deadline=$((SECONDS + 10)) lock pid number found
    until [ -n "${found:-}" ]; do
        for lock in /tmp/.X*-lock; do
            [ -f "$lock" ] || continue
            pid=$(tr -d ' \0\n' <"$lock" 2>/dev/null) || continue
            [ -n "$pid" ] && [ "$(ps -o pgid= -p "$pid" 2>/dev/null | tr -d ' ')" = "$COMPOSITOR_PID" ] ||
                continue
            number=${lock#/tmp/.X}
            number=${number%-lock}
            if [ -z "${found:-}" ] || [ "$number" -lt "$found" ]; then found=$number; fi
        done
        [ -n "${found:-}" ] && break
        [ "$SECONDS" -lt "$deadline" ] || { echo "the compositor started no XWayland" >&2; return 1; }
        sleep 0.1
    done
    export DISPLAY=:$found
    local cookie
    for cookie in "$RUNTIME"/.mutter-Xwaylandauth.*; do
        [ -f "$cookie" ] && export XAUTHORITY=$cookie
    done
    return 0
}
