#!/usr/bin/env bash
# restart.sh POCKETSIM DIR TMP: a note survives a restart of pocketsim. One run on a device writes
# the note (closed with ok, or only left for another program), the next run on the same device
# reads it back; a third finds what the second wrote.
set -euo pipefail
pocketsim=$1 dir=$2 tmp=$3
mkdir -p "$tmp"
device=$(mktemp -d "$tmp/notes-restart.XXXXXX")
trap 'rm -rf "$device"' EXIT
for step in restart-1 restart-2 restart-3; do
  if ! "$pocketsim" --device "$device" --quiet --script "$dir/$step.sim"; then
    echo "notes restart: $step.sim failed on the device that the run before it left" >&2
    exit 1
  fi
done
echo "notes restart: the note survived two restarts"
