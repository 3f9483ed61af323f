#!/usr/bin/env bash
# Builds the normal build and runs the benchmarks: the registry's save against a bare durable
# write, and stashpoint's paste, start-up, taps and keystrokes against their yardsticks (each ratio
# printed beside its goal), then a monkey run for its steps per second. Extra arguments go to both
# benchmark programs (e.g. --benchmark_filter=Paste); MONKEY_STEPS sets the monkey run's length.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/configure.sh default
cmake --build --preset default -j "$(nproc)" --target registry_bench stashpoint_bench monkey_test >/dev/null

echo "== registry: one SaveAllSlots against the bare durable write of a file of its size"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
build/default/bin/registry_bench --benchmark_color=false "$@" 2>&1 | tee "$out"
# A benchmark that could not run measured nothing: the run fails, naming it.
if grep -q "ERROR OCCURRED" "$out"; then
  echo "bench: a registry benchmark did not run:" >&2
  grep "ERROR OCCURRED" "$out" >&2
  exit 1
fi
registry_ratio=$(awk '$1 == "BM_SaveAllSlots" {a=$2} $1 == "BM_BareDurableWrite" {b=$2}
  END { if (a && b) printf "%.2f", a / b }' "$out")

echo
echo "== stashpoint: paste, start-up, taps, keystrokes"
build/default/bin/stashpoint_bench "$@"

if [ -n "$registry_ratio" ]; then
  printf '%-58s %6s  (%s)\n' "registry save of five 4,000-byte slots / bare write" "$registry_ratio" \
    "the registry's own overhead"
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
