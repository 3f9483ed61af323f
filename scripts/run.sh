#!/usr/bin/env bash
# make run: installs the current build into the device as a person would, with setuplauncher in
# the package folder and the Application Manager it starts (the desktop hive gets the App Paths
# entry naming this build's appmgr when it has none that works), then opens pocketsim on it.
# Arguments go to pocketsim; a --device DIR among them is the device installed into. A device
# whose pocketsim window is open gets the package through the Application Manager all the same and
# installs it in that window; make run then ends there, with 0 when the package was handed over
# (or the device holds it already) and 1 when nothing could be.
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
  # The Application Manager that setuplauncher starts says what it handed over; its output is
  # read to the end, so this waits for it, and what it says comes before pocketsim's.
  local said launched=0
  said=$(cd "$package" && "$bin/setuplauncher" 2>&1) || launched=$?
  [ -z "$said" ] || printf '%s\n' "$said"
  [ "$launched" -eq 0 ] || exit "$launched"
  if printf '%s\n' "$said" | grep -q "handed to the device"; then
    handed_over=yes
  fi
}

# Whether a pocketsim runs on the device now: it holds the device's lock for as long as it runs.
device_open() {
  [ -e "$device/device.lock" ] && ! flock --nonblock --shared "$device/device.lock" true 2>/dev/null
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
  handed_over=no
  install_build
  [ "$handed_over" = no ] || printf '%s\n' "$this" >"$handed"
fi
if device_open; then
  # The open window installs what arrives in its device; a second emulator cannot open it.
  case ${handed_over:-held} in
    yes) echo "run: the device in $device is open in a pocketsim window, which installs the package now; no second window is opened" ;;
    held) echo "run: the device in $device is open in a pocketsim window and holds this build already; no second window is opened" ;;
    *) echo "run: nothing was handed to the device in $device, which is open in a pocketsim window" >&2
       exit 1 ;;
  esac
  exit 0
fi
exec "$bin/pocketsim" "$@"
