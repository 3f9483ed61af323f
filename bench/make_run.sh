#!/usr/bin/env bash
# A warm `make run` to pocketsim's first frame against pocketsim's own start to its first frame,
# in pairs of runs back to back (each side going first in every other pair); the ratio is the
# median of the pairs' ratios. The first frame is when pocketsim names the device registry on its
# standard output, which it does just before it draws the window. Runs on a virtual display of
# its own (Xvfb) with data and settings folders of its own, so a person's device, desktop hive and
# window settings are not touched. BENCH_PAIRS sets the pairs (7). Prints one line; no Xvfb: the
# line says it was not measured.
set -euo pipefail
cd "$(dirname "$0")/.."
what="make run, warm, to the first frame / pocketsim's own start"
goal="goal: at most 1.5"
pairs=${BENCH_PAIRS:-7}

if ! command -v Xvfb >/dev/null; then
  printf '%-58s not measured  (%s; no Xvfb)\n' "$what" "$goal"
  exit 0
fi

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  printf '%-58s not measured  (%s; Xvfb did not start)\n' "$what" "$goal"
  exit 0
fi
export DISPLAY=":$(head -n 1 "$work/display")"
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
# A make of its own, not a job of the make that runs the benchmarks.
unset MAKEFLAGS MFLAGS MAKELEVEL

# Nanoseconds from the start of the command to pocketsim's line before its first frame; the
# command (in a session of its own) is then ended. Fails when the line does not come in 30 s.
to_first_frame() {
  local fifo=$work/out line start end pid
  rm -f "$fifo"
  mkfifo "$fifo"
  start=$(date +%s%N)
  setsid "$@" >"$fifo" 2>/dev/null &
  pid=$!
  end=
  exec 4<"$fifo"
  while IFS= read -r -t 30 line <&4; do
    if [[ $line == "pocketsim: the device registry is "* ]]; then
      end=$(date +%s%N)
      break
    fi
  done
  kill -TERM -- "-$pid" 2>/dev/null || true
  exec 4<&-
  wait "$pid" 2>/dev/null || true
  [ -n "$end" ] || return 1
  echo $((end - start))
}

make_run=(make --no-print-directory run)
alone=(build/default/bin/pocketsim)
# The first run installs on the fresh device folder and names the Application Manager: not warm.
if ! to_first_frame "${make_run[@]}" >/dev/null; then
  printf '%-58s not measured  (%s; make run showed no first frame)\n' "$what" "$goal"
  exit 1
fi
ratios=()
made=()
own=()
for ((i = 0; i < pairs; i++)); do
  if ((i % 2 == 0)); then
    a=$(to_first_frame "${make_run[@]}") && b=$(to_first_frame "${alone[@]}") || break
  else
    b=$(to_first_frame "${alone[@]}") && a=$(to_first_frame "${make_run[@]}") || break
  fi
  made+=("$a")
  own+=("$b")
  ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')")
done
if [ ${#ratios[@]} -lt "$pairs" ]; then
  printf '%-58s not measured  (%s; a run showed no first frame)\n' "$what" "$goal"
  exit 1
fi
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
  print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
printf '  %-56s %10.1f ms\n' "make run, warm, to the first frame" \
  "$(awk -v n="$(median "${made[@]}")" 'BEGIN { print n / 1e6 }')"
printf '  %-56s %10.1f ms\n' "pocketsim alone, to the first frame" \
  "$(awk -v n="$(median "${own[@]}")" 'BEGIN { print n / 1e6 }')"
lowest=$(printf '%s\n' "${ratios[@]}" | sort -g | head -n 1)
highest=$(printf '%s\n' "${ratios[@]}" | sort -g | tail -n 1)
printf '%-58s %6.2f  (%s; pairs %.2f-%.2f)\n' "$what" "$(median "${ratios[@]}")" \
  "$goal" "$lowest" "$highest"
