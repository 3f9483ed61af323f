#!/usr/bin/env bash
# make run: installs the current build into the device as a person would, with setuplauncher in
# the package folder and the Application Manager it starts (the desktop hive gets the App Paths
# entry naming this build's appmgr when it has none that works), then opens pocketsim on it.
# Arguments go to pocketsim; a --device DIR among them is the device installed into.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$PWD/build/default/bin
package=$PWD/build/default/package
SETUPLAUNCHER_REGISTRY=$("$bin/regtool" where desktop)
export SETUPLAUNCHER_REGISTRY
key='HKLM\software\Microsoft\Windows\CurrentVersion\App Paths\CEAppMgr.exe'

args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  if [ "${args[$i]}" = "--device" ] && [ $((i + 1)) -lt ${#args[@]} ]; then
    STASHPOINT_DEVICE=$(realpath -m "${args[$((i + 1))]}")
    export STASHPOINT_DEVICE
    # Named on make run, the device is made here as pocketsim --device would make it (appmgr
    # hands over only to a device that is there).
    if [ ! -e "$STASHPOINT_DEVICE" ]; then
      mkdir -p "$STASHPOINT_DEVICE"
      echo "run: made a new device in $STASHPOINT_DEVICE"
    fi
  fi
done

# Hands the build's package to the device through setuplauncher and appmgr, as a person does.
install_build() {
  # The desktop shows host paths on drive Z:, with backslashes.
  local named named_host
  named=$("$bin/regtool" get "$SETUPLAUNCHER_REGISTRY" "$key" "" 2>/dev/null || true)
  named_host=$(printf '%s' "$named" | sed -e 's/^"//' -e 's/"$//' -e 's/^[Zz]://' -e 's/\\/\//g')
  if [ -z "$named" ] || [ ! -x "$named_host" ]; then
    mkdir -p "$(dirname "$SETUPLAUNCHER_REGISTRY")"
    "$bin/regtool" set "$SETUPLAUNCHER_REGISTRY" "$key" "" sz "Z:${bin//\//\\}\\appmgr"
    echo "run: the desktop's App Paths entry for the Application Manager now names $bin/appmgr"
  fi
  (cd "$package" && "$bin/setuplauncher")
}

# A warm make run does not install the same build again (an install flushes the device folder
# dozens of times): when the last make run handed this very package to this device and the device
# still holds the program as the build made it, the device is left as it is.
if [ -z "${STASHPOINT_DEVICE:-}" ]; then
  hive=$("$bin/regtool" where device)
  device=${hive%/*}
else
  device=$STASHPOINT_DEVICE
fi
handed=$PWD/build/default/make-run.handed-over
this=$(printf '%s\n%s\n' "$device" "$(sha256sum <"$package/Stashpoint.cab")")
if [ ! -f "$handed" ] || [ "$(<"$handed")" != "$this" ] ||
  ! cmp -s "$PWD/build/default/device/stashpoint.so" \
    "$device/store/Program Files/Stashpoint/stashpoint.exe"; then
  rm -f "$handed"
  install_build
  printf '%s\n' "$this" >"$handed"
fi
exec "$bin/pocketsim" "$@"
