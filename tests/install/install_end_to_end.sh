#!/usr/bin/env bash
# The install path as a person takes it: an empty device folder, the build's package folder,
# setuplauncher run there with a desktop hive whose App Paths entry names appmgr; pocketsim on
# that device installs it and starts Stashpoint from its Start menu, a paste is stored,
# a second install keeps it, and Remove Programs removes the program and its shortcut.
# Usage: install_end_to_end.sh BUILD_DIR TEST_SOURCE_DIR
set -uo pipefail
build=${1:?build folder}
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install_end_to_end: $*" >&2; exit 1; }

device=$work/device
mkdir -p "$device"
cp -r "$build/package" "$work/My Package" || fail "no package folder in $build/package"
export SETUPLAUNCHER_REGISTRY=$work/desktop.reg STASHPOINT_DEVICE=$device
key='HKLM\software\Microsoft\Windows\CurrentVersion\App Paths\CEAppMgr.exe'
"$bin/regtool" set "$SETUPLAUNCHER_REGISTRY" "$key" "" sz "Z:${bin//\//\\}\\appmgr" >/dev/null ||
  fail "cannot write the desktop hive"

launch() {
  local out
  out=$(cd "$work/My Package" && "$bin/setuplauncher" 2>&1) || fail "setuplauncher failed: $out"
  grep -q "Stashpoint.cab handed to the device in $device" <<<"$out" || fail "appmgr said: $out"
}
sim() { # NAME: runs the scenario written on standard input on the device
  cat >"$work/$1.sim"
  "$bin/pocketsim" --device "$device" --script "$work/$1.sim" --quiet >"$work/$1.log" 2>&1 ||
    fail "$1 did not pass: $(cat "$work/$1.log")"
}

# The empty device has only the platform's programs.
printf 'start stashpoint\n' >"$work/empty.sim"
"$bin/pocketsim" --device "$device" --script "$work/empty.sim" >"$work/empty.log" 2>&1 &&
  fail "stashpoint started on an empty device"

hive_before=$(sha256sum "$device/device.reg" 2>/dev/null)
launch
[ -f "$device/store/Windows/AppMgr/Install/Stashpoint.cab" ] || fail "the cabinet did not arrive"
[ "$(sha256sum "$device/device.reg" 2>/dev/null)" = "$hive_before" ] ||
  fail "appmgr changed the device's hive"
lnk="$device/store/Windows/Start Menu/Programs/Stashpoint.lnk"
sim first <<'EOF_SIM'
expect reg HKLM\Software\Quorvane\Stashpoint MEM1 missing
EOF_SIM
grep -q "installed Stashpoint.cab: Stashpoint was installed" "$work/first.log" ||
  fail "the start did not install the cabinet: $(cat "$work/first.log")"
[ -f "$lnk" ] || fail "no Start-menu shortcut after the install"
target=$(sed -E 's/^[0-9]+#"?([^"]*)"?.*/\1/' "$lnk")
[ "$target" = '\Program Files\Stashpoint\stashpoint.exe' ] || fail "the shortcut starts $target"
# Started as a person starts it: Start, then its entry.
sim paste <<'EOF_SIM'
startmenu "Stashpoint"
expect foreground "Stashpoint"
clipboard "kept across installs"
tap "Paste "
expect reg HKLM\Software\Quorvane\Stashpoint MEM1 sz "kept across installs"
EOF_SIM

launch
sim reinstall <<'EOF_SIM'
expect reg HKLM\Software\Quorvane\Stashpoint MEM1 sz "kept across installs"
startmenu "Stashpoint"
expect text #1001 "kept across installs"
menu "Tools" "Exit Stashpoint"
EOF_SIM
grep -q "Stashpoint was reinstalled" "$work/reinstall.log" ||
  fail "the second start did not reinstall: $(cat "$work/reinstall.log")"

sim remove <<'EOF_SIM'
startmenu "Remove Programs"
expect visible "Remove Programs"
tap "Stashpoint"
tap "Remove"
tap "Yes"
expect disabled "Remove"
EOF_SIM
[ ! -e "$lnk" ] || fail "Remove Programs left the shortcut"
[ ! -e "$device/store/Program Files/Stashpoint" ] || fail "Remove Programs left the program"
"$bin/pocketsim" --device "$device" --script "$work/empty.sim" >"$work/gone.log" 2>&1 &&
  fail "stashpoint still starts after Remove Programs"
echo "install_end_to_end: installed, started from the Start menu, kept its paste across a reinstall, removed"
