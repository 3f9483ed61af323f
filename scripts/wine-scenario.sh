#!/usr/bin/env bash
# wine-scenario.sh [--keep-going] [--report FILE] FILE.sim: runs one scenario on a real Win32 user
# interface (Wine's, under Xvfb) against the desktop edition of the device programs, with real
# mouse and keyboard input. Builds what it needs. Exits as `pocketsim --script` does: 0 when every
# expectation held, 1 when one failed, 2 when the scenario cannot be parsed; and 3 when all that
# could be checked held but some commands cannot be performed on the desktop (they are named).
# Anything else (no Wine, a build that fails) exits 4 with the reason.
# Inside a Wine session of the caller's (POCKET_WINE_SESSION=1 with WINE, WINEPREFIX and DISPLAY
# set, as a session of windows-common.sh's pool has them), it builds nothing and reuses that session.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/windows-common.sh"

options=()
while [ $# -gt 1 ]; do
  case $1 in
    --keep-going) options+=("$1"); shift ;;
    --report) options+=("$1" "Z:$(realpath -m "$2" | tr / '\\')"); shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || { echo "usage: wine-scenario.sh [--keep-going] [--report FILE] FILE.sim" >&2; exit 4; }
[ -f "$1" ] || { echo "wine-scenario: FAIL: no scenario $1" >&2; exit 4; }
scenario="Z:$(realpath "$1" | tr / '\\')"

if [ "${POCKET_WINE_SESSION:-}" != 1 ]; then
  windows_build "$root" || exit 4
  work=$(mktemp -d "${TMPDIR:-/tmp}/wine-scenario.XXXXXX")
  trap 'wine_session_end; rm -rf "$work"' EXIT
  wine_session_start "$work" || exit 4
fi

rc=0
timeout 600 "$WINE" "$root/build/windows/bin/winscenario.exe" "${options[@]}" "$scenario" || rc=$?
case $rc in
  0|1|2|3) exit $rc ;;
  124) echo "wine-scenario: FAIL: the scenario did not end within 10 minutes" >&2; exit 4 ;;
  *) echo "wine-scenario: FAIL: the runner exited with $rc" >&2; exit 4 ;;
esac
