# Shared by the shell tests: wait_for COMMAND... runs the command until it succeeds; false after
# ten seconds.
wait_for() {
    local deadline=$((SECONDS + 10))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.02
    done
}
