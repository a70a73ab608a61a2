# After Snipmark quits (File ▸ Exit, or SIGTERM) while the clipboard holds its result, the result
# still pastes: without a clipboard manager a process of ours serves it until the next copy
# replaces it, then ends; beside one that owns CLIPBOARD_MANAGER (xfce4-clipman) it is asked to
# take it over (SAVE_TARGETS), and where it does not say in time that it has, ours serves it.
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

command -v xfce4-clipman >/dev/null || { echo "xfce4-clipman is not installed"; exit 77; }
xfce4-clipman >"$WORK/clipman.log" 2>&1 &
HELPER_PIDS+=($!)
# It takes CLIPBOARD_MANAGER once it has started.
sleep 2
convert_and_quit term
# Whether the manager answered the handshake or the keeper stepped in (this manager, outside a
# desktop session of its own, leaves it unanswered), the next copy replaces it and nothing of
# ours stays.
copy_text 'next'
wait_for no_keeper || fail "a keeper stayed beside the manager"
clipboard_is next || fail "the next copy was not kept beside the manager: '$(clipboard)'"
echo ok
