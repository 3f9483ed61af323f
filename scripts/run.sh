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
  fi
done

# The desktop shows host paths on drive Z:, with backslashes.
named=$("$bin/regtool" get "$SETUPLAUNCHER_REGISTRY" "$key" "" 2>/dev/null || true)
named_host=$(printf '%s' "$named" | sed -e 's/^"//' -e 's/"$//' -e 's/^[Zz]://' -e 's/\\/\//g')
if [ -z "$named" ] || [ ! -x "$named_host" ]; then
  mkdir -p "$(dirname "$SETUPLAUNCHER_REGISTRY")"
  "$bin/regtool" set "$SETUPLAUNCHER_REGISTRY" "$key" "" sz "Z:${bin//\//\\}\\appmgr"
  echo "run: the desktop's App Paths entry for the Application Manager now names $bin/appmgr"
fi
(cd "$package" && "$bin/setuplauncher")
exec "$bin/pocketsim" "$@"
