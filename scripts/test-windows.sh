#!/usr/bin/env bash
# The real Windows build: builds setuplauncher.exe with mingw-w64, runs it under Wine against a real
# registry and a real ShellExecuteExA, and compiles the device program against the real Win32 headers.
# Prints what it checked; exits non-zero on the first failure.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/windows

fail() { echo "test-windows: FAIL: $*" >&2; exit 1; }
pass() { echo "test-windows: ok: $*"; }

command -v x86_64-w64-mingw32-g++ >/dev/null || fail "mingw-w64 is not installed (scripts/install-deps.sh installs it)"

# 1. setuplauncher.exe and the command-line recorder that stands in for the Application Manager.
cmake -S desktop/windows -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_CXX_FLAGS=-Werror -DSETUPLAUNCHER_TEST_PROGRAMS=ON >"$build.log" 2>&1 \
  || { cat "$build.log" >&2; fail "configuring the Windows build"; }
cmake --build "$build" >"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; fail "building setuplauncher.exe"; }
pass "setuplauncher.exe built with mingw-w64"

# 2. The device program is real Win32 code: every source compiles against the real headers, with
#    our declarations of the three handheld shell calls, which the desktop SDK does not have, and
#    the handheld's few constants of its own and its wide WinMain checked as the desktop's wWinMain
#    (tests/windows/handheld_prelude.h).
shopt -s nullglob
device_sources=(device/*.cpp)
for src in "${device_sources[@]}"; do
  x86_64-w64-mingw32-g++ -std=c++20 -fsyntax-only -DUNICODE -D_UNICODE -Wall \
      -I tests/windows -include tests/windows/handheld_prelude.h -I device -I device/res "$src" \
    || fail "$src does not compile against the Win32 headers"
done
if [ ${#device_sources[@]} -gt 0 ]; then
  pass "${#device_sources[@]} device sources compile against the Win32 headers"
else
  echo "test-windows: note: no device sources yet; nothing to compile against the Win32 headers"
fi

# 3. Under Wine: the App Paths entry names the recorder; setuplauncher runs in a folder with blanks.
wine=$(command -v wine64 || command -v wine || true)
[ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
if [ -z "$wine" ]; then
  echo "test-windows: SKIPPED the Wine run: wine is not installed (scripts/install-deps.sh installs wine64)"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/wintest.XXXXXX")
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver=$(dirname "$wine")/wineserver64
[ -x "$wineserver" ] || wineserver=wineserver
cleanup() { "$wineserver" -k 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
unset DISPLAY  # nothing here may need a window

timeout 300 "$wine" wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; fail "wineboot could not make a prefix"; }

mkdir -p "$work/Manager Dir" "$work/My Setup Folder"
cp "$build/cmdline_recorder.exe" "$work/Manager Dir/CEAppMgr.exe"
cp "$build/setuplauncher.exe" "$work/setuplauncher.exe"
winpath() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
manager=$(winpath "$work/Manager Dir/CEAppMgr.exe")
folder=$(winpath "$work/My Setup Folder")
record=$(winpath "$work/record.txt")
[ -n "$manager" ] && [ -n "$folder" ] && [ -n "$record" ] || fail "winepath gave no Windows paths"

"$wine" reg add 'HKLM\software\Microsoft\Windows\CurrentVersion\App Paths\CEAppMgr.exe' /ve /d "$manager" /f \
  >"$work/reg.log" 2>&1 || { cat "$work/reg.log" >&2; fail "wine reg add"; }

rc=0
(cd "$work/My Setup Folder" && CMDLINE_RECORDER_OUTPUT="$record" WINEDEBUG=+debugstr \
   timeout 120 "$wine" "$work/setuplauncher.exe" extra words) 2>"$work/debug.log" || rc=$?
[ "$rc" = 0 ] || { cat "$work/debug.log" >&2; fail "setuplauncher.exe exited with $rc, expected 0"; }
pass "setuplauncher.exe exited with 0"

# The Application Manager runs on its own: wait for its record.
for _ in $(seq 600); do [ -f "$work/record.txt" ] && break; sleep 0.1; done
[ -f "$work/record.txt" ] || fail "the App Paths program was not started (no record after 60 s)"

# Its command line is its own quoted name, then the one quoted parameter.
line=$(cat "$work/record.txt")
case $line in
  \"*) tail=${line#\"*\"} ;;
  *) tail=${line#*[ 	]} ;;
esac
tail=${tail#"${tail%%[! 	]*}"}
expected="\"$folder\\Setup.ini\""
[ "$tail" = "$expected" ] || fail "the Application Manager got parameters [$tail], expected [$expected] (command line [$line])"
pass "the Application Manager got the one parameter $expected"

# Wine logs each OutputDebugStringA as one quoted, escaped string: together they are one line.
logged=$(perl -ne '
  next unless /:debugstr:OutputDebugStringA "(.*)"\r?$/;
  my $s = $1;
  $s =~ s/\\(x[0-9a-fA-F]{2}|[0-7]{1,3}|.)/
    my $e = $1;
    $e eq "n" ? "\n" : $e eq "r" ? "\r" : $e eq "t" ? "\t" :
    $e =~ m{^x(..)} ? chr(hex($1)) : $e =~ m{^[0-7]} ? chr(oct($e)) : $e /ge;
  print $s;' "$work/debug.log"; printf x)
logged=${logged%x}
expected_line="Launching $manager \"$folder\\Setup.ini\""$'\n'
[ "$logged" = "$expected_line" ] || { grep debugstr "$work/debug.log" >&2
  fail "the debugger output was [$logged], expected [$expected_line]"; }
pass "the debugger output was the one line: ${expected_line%$'\n'}"

echo "test-windows: all passed"
