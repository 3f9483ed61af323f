#!/usr/bin/env bash
# make run (scripts/run.sh) installs the build on the device, and a warm make run leaves a device
# that holds this very build as it is; a device whose program is not the build's (changed, or
# gone) gets it installed again. No display: pocketsim itself does not open, after the install.
# Usage: make_run_reinstall.sh SOURCE_DIR (its build/default is the build run)
set -uo pipefail
src=${1:?source folder}
bin=$src/build/default/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "make_run_reinstall: $*" >&2; exit 1; }
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
unset DISPLAY WAYLAND_DISPLAY
device=$work/device
program="$device/store/Program Files/Stashpoint/stashpoint.exe"
inbox=$device/store/Windows/AppMgr/Install/Stashpoint.cab

run() { bash "$src/scripts/run.sh" --device "$device" 2>&1; }
handed() { grep -q "Stashpoint.cab handed to the device in $device" <<<"$1"; }
install() { # what pocketsim does at its start: the cabinet waiting in the inbox is installed
  printf 'start stashpoint\n' >"$work/start.sim"
  "$bin/pocketsim" --device "$device" --script "$work/start.sim" --quiet >"$work/start.log" 2>&1 ||
    fail "the device did not install and start stashpoint: $(cat "$work/start.log")"
  [ ! -e "$inbox" ] || fail "the cabinet is still waiting after the device started"
}

out=$(run)
handed "$out" || fail "the first make run handed nothing to the device: $out"
install
out=$(run)
! handed "$out" || fail "the same build was handed over again: $out"
[ ! -e "$inbox" ] || fail "a cabinet waits although the device holds this build"

# The program on the device is not the build's any more: the build goes in again.
printf 'changed' >>"$program"
out=$(run)
handed "$out" || fail "a device with a changed program did not get the build again: $out"
install
cmp -s "$src/build/default/device/stashpoint.so" "$program" ||
  fail "the device does not hold the build's program after the install"

# Gone from the device (Remove Programs, a new device folder): installed again.
rm -f "$program"
out=$(run)
handed "$out" || fail "a device without the program did not get the build again: $out"
echo "make_run_reinstall: ok"
