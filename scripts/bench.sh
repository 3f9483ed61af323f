#!/usr/bin/env bash
# Builds the normal build and runs the benchmarks: the registry's save against a bare durable
# write, and stashpoint's paste, start-up and keystrokes against their yardsticks. Prints the
# ratios at the end. Extra arguments go to both benchmark programs (e.g. --benchmark_filter=Paste).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target registry_bench stashpoint_bench >/dev/null

echo "== registry: one SaveAllSlots against the bare durable write of a file of its size"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
build/default/bin/registry_bench --benchmark_color=false "$@" 2>&1 | tee "$out"
registry_ratio=$(awk '$1 == "BM_SaveAllSlots" {a=$2} $1 == "BM_BareDurableWrite" {b=$2}
  END { if (a && b) printf "%.2f", a / b }' "$out")

echo
echo "== stashpoint: paste, start-up, keystrokes"
build/default/bin/stashpoint_bench "$@"

if [ -n "$registry_ratio" ]; then
  printf '%-58s %6s  (%s)\n' "registry save of five 4,000-byte slots / bare write" "$registry_ratio" \
    "the registry's own overhead"
fi
