#!/usr/bin/env bash
# run-probe.sh PROBE.cpp [OUT]: builds one of our Win32 probes (tests/*/oracle/*-probe.cpp) with
# mingw-w64 and runs it on a real Win32 user interface (Wine's, on a virtual display of its own
# under Xvfb) in a throw-away prefix; prints what it recorded, or writes it to OUT (the probe's
# .out beside it, which the tests' tables cite by line). A probe ends by printing a line that ends
# in "probe: done"; one that does not build or finish fails loudly. The tools come from
# scripts/install-deps.sh (mingw-w64, wine64, xvfb).
# The prefix is Wine's own, without the settings the Windows stage gives its session
# (scripts/windows-common.sh): the probes' .out files were measured so.
set -euo pipefail
src=${1:?usage: run-probe.sh PROBE.cpp [OUT]}
out=${2:-}
die() { echo "run-probe: FAIL: $*" >&2; exit 1; }
[ -f "$src" ] || die "no probe $src"
missing=()
command -v x86_64-w64-mingw32-g++ >/dev/null || missing+=(mingw-w64)
[ -x /usr/lib/wine/wine64 ] || missing+=(wine64)
command -v Xvfb >/dev/null || missing+=(xvfb)
[ ${#missing[@]} -eq 0 ] || die "missing ${missing[*]}; scripts/install-deps.sh installs them"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
work=$(mktemp -d "${TMPDIR:-/tmp}/probe.XXXXXX")
xvfb_pid=
cleanup() {
  WINEPREFIX="$work/prefix" "$WINESERVER" -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
x86_64-w64-mingw32-g++ -municode -O1 -static -Wall -o "$work/probe.exe" "$src" || die "the probe did not build"
# The display must exist before wineboot: Wine's desktop binds to the display it starts with. A
# display of its own, chosen by Xvfb, so that probes run at once do not meet.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || die "Xvfb did not start"
export DISPLAY=":$(tr -d '\n' <"$work/display")"
unset WAYLAND_DISPLAY
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
timeout 180 "$WINE" wineboot -i >"$work/wineboot.log" 2>&1 || die "wineboot failed"
rc=0
timeout 120 "$WINE" "$work/probe.exe" >"$work/out" 2>"$work/err" || rc=$?
if [ $rc -ne 0 ] || ! grep -q 'probe: done$' "$work/out"; then
  cat "$work/out" "$work/err" >&2
  die "the probe exited $rc or did not finish"
fi
if [ -n "$out" ]; then cp "$work/out" "$out"; else cat "$work/out"; fi
