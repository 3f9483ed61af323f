#!/usr/bin/env bash
# Builds the normal build and runs the benchmarks: the registry's save against a bare durable
# write, stashpoint's paste, start-up, taps and keystrokes against their yardsticks, a one-line
# scenario on a fresh device against an installed one, and a warm make run against pocketsim's
# own start (each ratio measured in pairs of runs back to back and printed beside its goal,
# bench/paired.h and bench/make_run.sh), the idle window's frames and CPU, then a monkey run for
# its steps per second. Extra
# arguments go to both benchmark programs (e.g. --benchmark_filter=Paste); BENCH_PAIRS sets the
# pairs of each ratio (7), MONKEY_STEPS the monkey run's length. A benchmark that could not run
# fails the whole.
set -euo pipefail
cd "$(dirname "$0")/.."
make --no-print-directory build >/dev/null

out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
echo "== registry: one SaveAllSlots against the bare durable write of a file of its size"
build/default/bin/registry_bench "$@" || status=1

echo
echo "== stashpoint: paste, start-up, taps, keystrokes"
build/default/bin/stashpoint_bench "$@" || status=1

echo
echo "== make run: warm, to pocketsim's first frame"
bash bench/make_run.sh || status=1

echo
echo "== the window, idle: frames shown and CPU used in an idle second, and a tap's frames"
# The window test on an Xvfb display of its own counts what the window process shows and reads
# its CPU time from the scheduler.
if build/default/bin/window_tests --gtest_filter=XvfbEnding.AnIdleWindowShowsNoFrames >"$out" 2>&1 &&
  idle=$(grep -m1 '^idle window: ' "$out"); then
  printf '%s\n' "$idle"
else
  cat "$out"
  echo "bench: the idle window could not be measured" >&2
  status=1
fi

# The soak's scale: how many random steps, each checked, the monkey test runs in a second.
monkey_steps=${MONKEY_STEPS:-20000}
if ! POCKET_MONKEY_STEPS="$monkey_steps" build/default/bin/monkey_test \
    --gtest_filter=Monkey.StashpointSurvivesRandomUseWithAHostileRegistry >"$out" 2>&1; then
  cat "$out"
  echo "bench: the monkey run failed" >&2
  exit 1
fi
rate=$(sed -n 's/^monkey: .* \([0-9][0-9]*\) steps per second$/\1/p' "$out")
if [ -z "$rate" ]; then
  cat "$out"
  echo "bench: the monkey run printed no steps per second" >&2
  exit 1
fi
printf '%-58s %6s  (%s)\n' "monkey test, steps per second ($monkey_steps steps)" "$rate" "printed"
exit $status
