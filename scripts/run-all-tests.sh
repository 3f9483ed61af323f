#!/usr/bin/env bash
# Every test: the normal build, the sanitizer builds, the fuzz targets and the real Windows build.
# Prints one closing summary over all of them.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
passed=0
failed=0
status=0

# ThreadSanitizer's shadow memory does not fit beside more than 28 bits of mmap randomness
# (newer kernels default to 32): lower it where allowed, else run the suite without ASLR.
tsan_prefix=()
rnd_bits=$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)
if [ "$rnd_bits" -gt 28 ]; then
  if ! sysctl -qw vm.mmap_rnd_bits=28 2>/dev/null; then
    tsan_prefix=(setarch "$(uname -m)" -R)
  fi
fi

run_suite() { # name, make target, ctest preset [command prefix...]
  local name=$1 target=$2 preset=$3 log
  shift 3
  log=$(mktemp)
  echo "== $name"
  if ! make --no-print-directory "$target" JOBS="$jobs" >/dev/null; then
    echo "$name: build failed"
    make --no-print-directory "$target" JOBS="$jobs" 2>&1 | tail -40
    status=1
    failed=$((failed + 1))
    return
  fi
  "$@" ctest --preset "$preset" 2>&1 | tee "$log" | grep -E "tests passed|tests failed|\*\*\*Failed|\*\*\*Exception|Timeout|Not Run" || true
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
  # A test that did not run passes nothing: skipped (counted in the total) and disabled (not
  # counted) tests both count as failed, by name.
  local skipped disabled
  skipped=$(grep -cE "^[[:space:]]*[0-9]+ - .* \(Skipped\)$" "$log" || true)
  disabled=$(grep -cE "^[[:space:]]*[0-9]+ - .* \(Disabled\)$" "$log" || true)
  if [ $((skipped + disabled)) -gt 0 ]; then
    echo "$name: $((skipped + disabled)) tests did not run:"
    grep -E "^[[:space:]]*[0-9]+ - .* \((Skipped|Disabled)\)$" "$log"
  fi
  passed=$((passed + t - p - skipped))
  failed=$((failed + p + skipped + disabled))
  [ $((p + skipped + disabled)) -eq 0 ] || status=1
}

run_stage() { # name, command...: a stage that is one command; it passes or fails as a whole
  local name=$1
  shift
  echo "== $name"
  if "$@"; then passed=$((passed + 1)); else echo "$name: failed"; failed=$((failed + 1)); status=1; fi
}

run_suite "normal build" build default
run_stage "conformance (Wine's user32 tests on the emulated platform)" bash scripts/conformance.sh
run_stage "lint (clang-format, clang-tidy)" make --no-print-directory lint JOBS="$jobs"
run_suite "address and undefined-behaviour sanitizers" build-asan asan
run_suite "thread sanitizer" build-tsan tsan "${tsan_prefix[@]}"
run_stage "fuzz targets" bash scripts/fuzz.sh
run_stage "real Windows build" bash scripts/test-windows.sh
echo
echo "$passed passed, $failed failed"
exit $status
