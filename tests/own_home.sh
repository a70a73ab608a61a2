#!/bin/sh
# Runs a test (the command given) with a home of its own: HOME, the XDG folders and a runtime
# folder in a fresh temporary folder, removed when it ends, so that no test reads or writes the
# caller's profile, store or caches, nor meets another test's.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
status=0
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$home/runtime \
    "$@" || status=$?
exit "$status"
