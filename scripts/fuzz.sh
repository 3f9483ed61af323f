#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset, clang with ASan+UBSan) and runs each one for a
# bounded time over its seed corpus in fuzz/corpus/<name>/, all at once. New inputs go to a
# temporary folder and are thrown away; a crash fails the run and its input is kept under
# build/fuzz/findings/<target>/. FUZZ_SECONDS sets the time per target (default 20).
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
jobs=$(nproc)

if ! cmake --preset fuzz >/dev/null; then
  echo "fuzz: cmake could not configure the fuzz preset"
  exit 1
fi
targets=$(cmake --build --preset fuzz --target help 2>/dev/null | sed -nE 's/^([A-Za-z0-9_]+_fuzz):.*/\1/p' | sort -u)
if [ -z "$targets" ]; then
  echo "fuzz: no fuzz targets (is clang installed?)"
  exit 1
fi
# shellcheck disable=SC2086
if ! cmake --build --preset fuzz -j "$jobs" --target $targets >/dev/null; then
  echo "fuzz: the fuzz targets did not build"
  cmake --build --preset fuzz -j "$jobs" --target $targets 2>&1 | tail -40
  exit 1
fi

# The seed corpus of a target: fuzz/corpus/<name> for <name>_fuzz, or its first word, or plural.
corpus_of() {
  local stem=${1%_fuzz} dir
  for dir in "$stem" "${stem%%_*}" "${stem}s" "${stem%%_*}s"; do
    if [ -d "fuzz/corpus/$dir" ]; then
      echo "fuzz/corpus/$dir"
      return
    fi
  done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
declare -A pids
for target in $targets; do
  corpus=$(corpus_of "$target")
  mkdir -p "$work/$target/new" "$work/$target/artifacts"
  if [ -z "$corpus" ]; then
    echo "fuzz: $target has no seed corpus in fuzz/corpus/; it starts from nothing"
  fi
  # The first folder receives what the run finds; the seed corpus is only read.
  build/fuzz/bin/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/$target/artifacts/" \
    "$work/$target/new" ${corpus:+"$corpus"} >"$work/$target/log" 2>&1 &
  pids[$target]=$!
done

status=0
clean=0
for target in $targets; do
  if wait "${pids[$target]}"; then
    runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$work/$target/log" | tail -1)
    found=$(find "$work/$target/new" -type f | wc -l)
    echo "fuzz: $target clean, ${runs:-?} runs in ${seconds} s, $found new inputs"
    clean=$((clean + 1))
  else
    status=1
    keep="build/fuzz/findings/$target"
    mkdir -p "$keep"
    cp "$work/$target/artifacts/"* "$keep/" 2>/dev/null
    echo "fuzz: $target FAILED; its input is in $keep/"
    grep -E "ERROR|SUMMARY|runtime error|Test unit written" "$work/$target/log" | head -20
  fi
done
echo "fuzz: $clean of $(echo "$targets" | wc -w) targets clean"
exit $status
