#!/usr/bin/env bash
# The Windows stage of `make test`: the programs for a real Win32 user interface, cross-built with
# mingw-w64 (every resource script compiled with windres, setuplauncher.exe, the desktop edition
# of stashpoint.exe, the scenario runner), then, in Wine sessions under Xvfb (one for each CPU,
# side by side, each check in one of its own): setuplauncher against a real registry and a real
# ShellExecuteExA, a hive of ours through Wine's regedit and back, and every scenario on pocketsim
# and on Wine, compared (scripts/compare-platforms.sh). Prints what it checked and the time it
# took; exits non-zero with the reason on the first failure. Nothing here is skipped: a missing
# tool fails.
set -uo pipefail
began=$(date +%s%N)
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/windows
source scripts/windows-common.sh

fail() { echo "test-windows: FAIL: $*" >&2; exit 1; }
pass() { echo "test-windows: ok: $*"; }

# 1. The Windows programs; windres compiles every resource script of the tree on the way.
windows_build "$root" || fail "the Windows build"
objects=$(find "$build/resources" -name '*.o' | wc -l)
[ "$objects" -gt 0 ] || fail "windres compiled no resource script"
pass "$objects resource scripts compile with windres against the Win32 headers"
pass "setuplauncher.exe, stashpoint.exe (device sources unchanged) and the scenario runner built"

# The Linux side the comparison needs: pocketsim and regtool of the normal build.
if ! { cmake --preset default >/dev/null && cmake --build --preset default --target pocketsim regtool \
         >"$build/linux-build.log" 2>&1; }; then
  tail -n 40 "$build/linux-build.log" >&2
  fail "building pocketsim and regtool"
fi

# 2. The Wine sessions for everything below; the scenarios start at once, the other checks run
#    beside them.
work=$(mktemp -d "${TMPDIR:-/tmp}/wintest.XXXXXX")
finish() { kill $(jobs -p) 2>/dev/null; wait; wine_pool_end; rm -rf "$work"; }
trap finish EXIT
wine_pool_start "$work/pool" || fail "no Wine session (scripts/install-deps.sh installs wine64 and xvfb)"
pass "$(ls -d "$work"/pool/w* | wc -l) Wine prefixes, each on a display of its own under Xvfb"
export POCKET_WINE_POOL=$work/pool
bash scripts/compare-platforms.sh >"$work/compare.out" 2>&1 &
compared=$!

# 5. (started here, to run beside the others) The Win32 runner's exit codes, as pocketsim --script
#    gives them, and 3 for what the desktop cannot check.
cases=(holds:0 fails:1 unparsable:2 not-applicable:3 no-ok:1)
declare -A checking
for case in "${cases[@]}"; do
  name=${case%:*}
  wine_pool_run bash scripts/wine-scenario.sh "tests/windows/runner/$name.sim" >"$work/$name.out" 2>&1 &
  checking[$name]=$!
done
# 6. (started here) A scenario the desktop cannot perform whole is a difference, never a pass.
bash scripts/compare-platforms.sh tests/windows/runner/unperformed.sim >"$work/unperformed.out" 2>&1 &
checking[unperformed]=$!

desktop_checks() {
  # 3. setuplauncher: the App Paths entry names the recorder; it runs in a folder with blanks.
  mkdir -p "$work/Manager Dir" "$work/My Setup Folder"
  cp "$build/bin/cmdline_recorder.exe" "$work/Manager Dir/CEAppMgr.exe"
  cp "$build/bin/setuplauncher.exe" "$work/setuplauncher.exe"
  winpath() { echo "Z:$(realpath -m "$1" | tr / '\\')"; }
  manager=$(winpath "$work/Manager Dir/CEAppMgr.exe")
  folder=$(winpath "$work/My Setup Folder")
  record=$(winpath "$work/record.txt")

  "$WINE" reg add 'HKLM\software\Microsoft\Windows\CurrentVersion\App Paths\CEAppMgr.exe' /ve /d "$manager" /f \
    >"$work/reg.log" 2>&1 || { cat "$work/reg.log" >&2; fail "wine reg add"; }

  rc=0
  (cd "$work/My Setup Folder" && CMDLINE_RECORDER_OUTPUT="$record" WINEDEBUG=+debugstr \
     timeout 120 "$WINE" "$work/setuplauncher.exe" extra words) 2>"$work/debug.log" || rc=$?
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

  # 4. A hive of ours through the desktop's registry editor and back: regedit /S imports it, and
  #    regedit /E's export of the same key reads back into regtool and pocketsim, every value as it
  #    was (tests/windows/regedit-roundtrip.reg holds every kind of value a program keeps).
  regtool=$root/build/default/bin/regtool
  ours=$work/ours.reg
  exported=$work/exported.reg
  back=$work/back.reg
  "$regtool" import "$ours" tests/windows/regedit-roundtrip.reg || fail "regtool could not make the hive to import"
  "$WINE" regedit /S "$(winpath "$ours")" >"$work/regedit.log" 2>&1 || { cat "$work/regedit.log" >&2; fail "regedit /S could not import our hive"; }
  "$WINE" regedit /E "$(winpath "$exported")" 'HKEY_LOCAL_MACHINE\Software\Quorvane\RoundTrip' >>"$work/regedit.log" 2>&1 &&
    [ -s "$exported" ] || { cat "$work/regedit.log" >&2; fail "regedit /E wrote no export"; }
  # (UTF-16LE: its ASCII is each byte followed by a zero)
  perl -e 'local $/; $_ = <>; s/\x00//g; exit(index($_, q{"crlf"="l1\r\nl2"}) < 0)' "$exported" ||
    fail "regedit's export does not write the multi-line text with its escapes: the check below proves less than it says"
  "$regtool" import "$back" "$exported" || fail "regtool cannot read regedit's export"
  # Each value as our writer gives it, with its key, in one line: the same set on both sides.
  values() {
    "$regtool" export "$1" | tr -d '\r' | awk '
      /^\[/ { key = $0; next }
      { line = line $0 }
      /\\$/ { sub(/\\$/, "", line); next }
      line != "" { print key " " line }
      { line = "" }' | sed 's/  */ /g' | sort
  }
  diff <(values "$ours") <(values "$back") >"$work/regedit.diff" ||
    { cat "$work/regedit.diff" >&2; fail "values changed through regedit /S and regedit /E (< ours, > read back)"; }
  count=$(values "$ours" | grep -c '=')
  cp "$exported" "$work/pocketsim.reg"
  "$root/build/default/bin/pocketsim" --quiet --registry "$work/pocketsim.reg" --script tests/windows/regedit-roundtrip.sim ||
    fail "pocketsim does not read regedit's export as it was written"
  pass "a hive of ours through regedit /S and /E: all $count values read back identical by regtool and pocketsim"
}
wine_pool_run desktop_checks || exit 1

# 5. Each failure names its line.
finished() { # NAME: waits for the check started beside the others; its exit code in rc
  rc=0
  wait "${checking[$1]}" || rc=$?
}
for case in "${cases[@]}"; do
  name=${case%:*}
  want=${case#*:}
  finished "$name"
  [ "$rc" = "$want" ] || { cat "$work/$name.out" >&2; fail "wine-scenario.sh on $name.sim exited $rc, expected $want"; }
done
grep -q 'fails\.sim:7: expect text #1001 "not what the slot holds": found "kept"' "$work/fails.out" ||
  { cat "$work/fails.out" >&2; fail "the failed expectation was not named with its line and what was found"; }
grep -q 'not-applicable\.sim:7: expect hotkey 1 "Stashpoint": not applicable' "$work/not-applicable.out" ||
  { cat "$work/not-applicable.out" >&2; fail "the command the desktop cannot check was not named"; }
for runner in "$work/no-ok.out" "$work/no-ok.psim"; do
  [ "$runner" = "$work/no-ok.psim" ] &&
    { "$root/build/default/bin/pocketsim" --script tests/windows/runner/no-ok.sim >"$runner" 2>&1 && fail "pocketsim held tap ok on the pad"; }
  grep -q 'no-ok\.sim:7: tap ok: the navigation bar shows no ok (the active window is a window "Stashpoint")' "$runner" ||
    { cat "$runner" >&2; fail "tap ok where no window asked for one was not refused with the reason"; }
done
pass "the Win32 runner exits 0, 1, 2 and 3 as it should, naming the line; both runners refuse an ok that is not there"

# 6. Every scenario on both platforms, compared line by line.
finished unperformed
[ "$rc" = 1 ] && grep -q 'NO: line 7 `tap-at 120 160`: the desktop cannot perform it (lines after it left uncompared: 1)' "$work/unperformed.out" ||
  { cat "$work/unperformed.out" >&2; fail "the comparison did not refuse a scenario the desktop cannot perform (exit $rc)"; }
rc=0
wait $compared || rc=$?
cat "$work/compare.out"
[ $rc = 0 ] || fail "a scenario differs between pocketsim and Wine in a way docs/platform-differences.md does not list"
pass "every scenario agrees on pocketsim and Wine, but for the listed differences; one with an action the desktop cannot perform does not"

finish
trap - EXIT
took=$(( ($(date +%s%N) - began) / 1000000 ))
echo "test-windows: all passed in $((took / 1000)).$(printf %03d $((took % 1000)) | cut -c1) s on $(nproc) CPUs (goal: within 20 s on 15, within 60 s on 2)"
