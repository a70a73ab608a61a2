#!/bin/bash
# Copies the home directory to the backup disk, keeping 7 days.
set -euo pipefail

target="/mnt/backup/$(date +%F)"
mkdir -p "$target"

for dir in Documents Pictures; do
    if [ -d "$HOME/$dir" ]; then
        rsync -a --delete "$HOME/$dir/" "$target/$dir/"
    fi
done

find /mnt/backup -maxdepth 1 -mtime +7 -exec rm -rf {} + 2>/dev/null
echo 'done' >&2
exit 0
