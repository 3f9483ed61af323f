#!/usr/bin/env bash
# Every test: the normal build, the sanitizer builds, the fuzz targets and the real Windows build.
# Prints one closing summary over all of them.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
passed=0
failed=0
status=0

run_suite() { # name, make target, ctest preset
  local name=$1 target=$2 preset=$3 log
  log=$(mktemp)
  echo "== $name"
  if ! make --no-print-directory "$target" JOBS="$jobs" >/dev/null; then
    echo "$name: build failed"
    make --no-print-directory "$target" JOBS="$jobs" 2>&1 | tail -40
    status=1
    failed=$((failed + 1))
    return
  fi
  ctest --preset "$preset" 2>&1 | tee "$log" | grep -E "tests passed|tests failed|\*\*\*Failed|\*\*\*Exception|Timeout|Not Run" || true
  local line p t
  line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$log" | tail -1)
  if [ -z "$line" ]; then
    echo "$name: ctest printed no summary"
    status=1
    failed=$((failed + 1))
    return
  fi
  t=$(echo "$line" | sed -E 's/.*out of ([0-9]+).*/\1/')
  p=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed.*/\1/')
  passed=$((passed + t - p))
  failed=$((failed + p))
  [ "$p" -eq 0 ] || status=1
}

run_suite "normal build" build default
run_suite "address and undefined-behaviour sanitizers" build-asan asan
run_suite "thread sanitizer" build-tsan tsan
if [ -f scripts/fuzz.sh ]; then
  echo "== fuzz targets"
  if bash scripts/fuzz.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); status=1; fi
fi
if [ -x scripts/test-windows.sh ]; then
  echo "== real Windows build"
  if bash scripts/test-windows.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); status=1; fi
fi

echo
echo "$passed passed, $failed failed"
exit $status
