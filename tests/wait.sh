# Shared by the shell tests: wait_for COMMAND... runs the command until it succeeds; false after
# ten seconds, or WAIT_SECONDS.
wait_for() {
    local deadline=$((SECONDS + ${WAIT_SECONDS:-10}))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.02
    done
}
