# After Snipmark quits (File ▸ Exit, or SIGTERM) while the clipboard holds its result, the result
# still pastes: without a clipboard manager a process of ours serves it until the next copy
# replaces it, then ends; beside a clipboard manager that owns CLIPBOARD_MANAGER it is asked to
# take it over (SAVE_TARGETS): xfsettingsd's does, and holds it; where the manager does not say
# in time that it has (xfce4-clipman's), ours serves it.
source "$(dirname "$0")/lib.sh"

# Converts a copy, quits in the way given ($1: exit or term) and tells whether the result
# stayed.
convert_and_quit() {
    start_snipmark
    toggle_spy
    copy_text 'a<b'
    wait_for clipboard_is '<PRE>a&lt;b</PRE>' || fail "the copy was not converted: '$(clipboard)'"
    end_owners
    if [ "$1" = exit ]; then
        quit_snipmark
    else
        kill -TERM "$SNIPMARK_PID"
        wait_for has_exited || fail "Snipmark did not end on SIGTERM"
        SNIPMARK_PID=
    fi
    clipboard_is '<PRE>a&lt;b</PRE>' || fail "quitting ($1) lost the result: '$(clipboard)'"
}

for way in exit term; do
    convert_and_quit "$way"
    keeper_runs || fail "nothing of ours keeps the result ($way)"
    copy_text 'next'
    wait_for no_keeper || fail "the keeper did not end after the next copy ($way)"
    clipboard_is next || fail "the next copy was not kept: '$(clipboard)'"
    end_owners
done

# Whether a clipboard manager owns CLIPBOARD_MANAGER.
manager_runs() {
    python3 -c '
import ctypes
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGetSelectionOwner.restype = ctypes.c_ulong
display = x.XOpenDisplay(None)
raise SystemExit(0 if display and x.XGetSelectionOwner(display, x.XInternAtom(display, b"CLIPBOARD_MANAGER", 0)) else 1)'
}

command -v xfce4-clipman >/dev/null || { echo "xfce4-clipman is not installed"; exit 77; }
xfce4-clipman >"$WORK/clipman.log" 2>&1 &
HELPER_PIDS+=($!)
wait_for manager_runs || fail "xfce4-clipman took no CLIPBOARD_MANAGER"
convert_and_quit term
# This manager leaves the handshake unanswered (its manager saves no targets): the keeper steps
# in, and the next copy replaces it, and nothing of ours stays.
copy_text 'next'
wait_for no_keeper || fail "a keeper stayed beside the manager"
clipboard_is next || fail "the next copy was not kept beside the manager: '$(clipboard)'"
end_owners
end_all HELPER_PIDS

# xfsettingsd's manager answers the handshake: it holds our result, and no keeper of ours runs.
# It reads its settings from xfconfd, on a bus of its own.
command -v xfsettingsd >/dev/null || { echo "xfsettingsd (xfce4-settings) is not installed"; exit 77; }
dbus-daemon --nofork --print-address=1 --config-file="$(dirname "$0")/../wayland/session-bus.conf" \
    >"$WORK/bus.out" 2>/dev/null &
HELPER_PIDS+=($!)
wait_for grep -q unix: "$WORK/bus.out" || fail "the bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus.out")
export DBUS_SESSION_BUS_ADDRESS
xfconfd=$(echo /usr/lib/*/xfce4/xfconf/xfconfd)
"$xfconfd" >"$WORK/xfconfd.log" 2>&1 &
HELPER_PIDS+=($!)
xfsettingsd --disable-wm-check >"$WORK/xfsettingsd.log" 2>&1 &
HELPER_PIDS+=($!)
wait_for manager_runs || fail "xfsettingsd took no CLIPBOARD_MANAGER: $(cat "$WORK/xfsettingsd.log")"
convert_and_quit term
no_keeper || fail "our keeper was started beside a manager that answers the handshake"
copy_text 'next'
wait_for clipboard_is next || fail "the next copy was not kept beside xfsettingsd: '$(clipboard)'"
no_keeper || fail "a keeper of ours came after the next copy"
echo ok
