# After Snipmark quits (File ▸ Exit, or SIGTERM) while the clipboard holds its result, the result
# still pastes: without a clipboard manager a process of ours serves it until the next copy
# replaces it, then ends; beside one that takes the clipboard over at quitting (xfce4-clipman,
# through CLIPBOARD_MANAGER's SAVE_TARGETS) the manager keeps it and nothing of ours stays.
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
no_keeper || fail "a keeper runs beside the manager: $(cat "$WORK/clipman.log")"
clipboard_is '<PRE>a&lt;b</PRE>' || fail "the manager did not keep the result: '$(clipboard)'"
echo ok
