#!/usr/bin/env bash
# compare-platforms.sh [SCENARIO.sim...]: runs every scenario of tests/scenarios (or those named)
# on pocketsim and on a real Win32 user interface (Wine, through scripts/wine-scenario.sh), and
# prints a table: scenario, pocketsim, Wine, agree? with the first differing expectation.
# A line differs when one platform held it and the other did not; commands the desktop cannot
# check (n/a) are counted, not compared. An action it cannot perform (a point of the handheld's
# screen, its Start menu) would leave what follows it uncompared: such a scenario does not agree.
# Exits 1 on that, on a difference that docs/platform-differences.md does not list (each entry
# names the scenario line, its text and the cause), or on an entry that no longer names its line;
# 0 otherwise.
# The scenarios run side by side, each in a Wine session of its own: in the pool of sessions of
# the caller's (POCKET_WINE_POOL, as test-windows.sh has it) or in one of its own.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/windows-common.sh"
pocketsim=$root/build/default/bin/pocketsim
list=$root/docs/platform-differences.md

fail() { echo "compare-platforms: FAIL: $*" >&2; exit 1; }
[ -x "$pocketsim" ] || fail "no $pocketsim: build the default preset first"
[ -f "$list" ] || fail "no $list"

scenarios=()
if [ $# -gt 0 ]; then
  for s in "$@"; do [ -f "$s" ] || fail "no scenario $s"; scenarios+=("$(realpath "$s")"); done
else
  scenarios=("$root"/tests/scenarios/*.sim)
fi
[ ${#scenarios[@]} -gt 0 ] && [ -f "${scenarios[0]}" ] || fail "no scenarios in tests/scenarios"

work=$(mktemp -d "${TMPDIR:-/tmp}/compare.XXXXXX")
if [ -z "${POCKET_WINE_POOL:-}" ]; then
  windows_build "$root" || exit 1
  trap 'wine_pool_end; rm -rf "$work"' EXIT
  # No more sessions than scenarios.
  workers=$(nproc)
  [ "$workers" -le ${#scenarios[@]} ] || workers=${#scenarios[@]}
  wine_pool_start "$work/pool" "$workers" || exit 1
else
  trap 'rm -rf "$work"' EXIT
  wine_pool=$POCKET_WINE_POOL
  workers=$(ls -d "$wine_pool"/w* | wc -l)
fi

# The accepted differences: "- `NAME.sim:LINE` `TEXT`: why" lines of the list.
accepted=$work/accepted
perl -ne 'print "$1\t$2\t$3\n" if /^- `([^`:]+\.sim):(\d+)` `([^`]*)`/' "$list" >"$accepted"

# The line of a scenario as the list quotes it: trimmed.
line_text() { sed -n "${2}p" "$1" | sed -E 's/^[[:space:]]+//; s/[[:space:]]+$//; s/\r$//'; }

# Each scenario on both platforms, side by side as far as there are sessions, the longest first
# so that the last to end is a short one: pocketsim's exit code and output, Wine's report, output
# and exit code.
run_scenario() { # SCENARIO
  local scenario=$1 name rc
  name=$(basename "$scenario")
  rc=0
  (cd "$work" && timeout 600 "$pocketsim" --script "$scenario") >"$work/$name.psim" 2>&1 || rc=$?
  echo $rc >"$work/$name.prc"
  # Wine: every command's result, LINE<TAB>held|failed|n/a<TAB>message.
  rc=0
  wine_pool_run "$root/scripts/wine-scenario.sh" --keep-going --report "$work/$name.wine" "$scenario" \
    >"$work/$name.wout" 2>&1 || rc=$?
  echo $rc >"$work/$name.wrc"
}
while read -r _ scenario; do
  while [ "$(jobs -rp | wc -l)" -ge "$workers" ]; do wait -n; done
  run_scenario "$scenario" &
done < <(for s in "${scenarios[@]}"; do echo "$(wc -l <"$s") $s"; done | sort -k1,1nr -k2)
wait

status=0
agree_count=0
rows=()
problems=()
for scenario in "${scenarios[@]}"; do
  name=$(basename "$scenario")
  # pocketsim: 0, or the first failing line; 2 for a scenario it cannot parse.
  prc=$(cat "$work/$name.prc")
  pline=0
  if [ $prc = 1 ]; then
    pline=$(grep -oE "\.sim:[0-9]+:" "$work/$name.psim" | head -1 | tr -dc 0-9)
    pline=${pline:-0}
  fi
  wrc=$(cat "$work/$name.wrc")
  case $prc in 0) pshown="passed" ;; 1) pshown="failed at $pline" ;; 2) pshown="cannot parse" ;; *) pshown="exit $prc" ;; esac
  if [ $prc != 0 ] && [ $prc != 2 ] && [ "$pline" = 0 ]; then
    rows+=("$name|$pshown|-|NO: pocketsim: $(tail -1 "$work/$name.psim")")
    status=1
    continue
  fi
  if [ $wrc -ge 4 ] || [ ! -f "$work/$name.wine" ]; then
    rows+=("$name|$pshown|did not run|NO: $(tail -1 "$work/$name.wout")")
    status=1
    continue
  fi
  # After an action the desktop cannot perform (a tap at a device pixel), what it shows may be
  # what the handheld would not: the lines from there to the next reset cannot be compared.
  resets=$(grep -nE '^[[:space:]]*reset([[:space:]]|$)' "$scenario" | cut -d: -f1 | tr '\n' ' ')
  judged=$(awk -F'\t' -v resets="$resets" '
    BEGIN { n = split(resets, r, " "); for (i = 1; i <= n; i++) reset[r[i]] = 1 }
    { if ($1 in reset) off = 0 }
    $2 == "not performed" { off = 1; print "unperformed\t" $0; next }
    off { print "off\t" $0; next }
    { print "on\t" $0 }' "$work/$name.wine")
  na=$(awk -F'\t' '$3=="n/a" || $3=="not performed"' <<<"$judged" | wc -l)
  uncompared=$(awk -F'\t' '$1=="off" && $3!="n/a"' <<<"$judged" | wc -l)
  wfailed=$(awk -F'\t' '$1=="on" && $3=="failed"{n++; if (n==1) first=$2} END {if (n==1) print first; else if (n>1) print first " (+" n-1 ")"}' <<<"$judged")
  if [ -z "$wfailed" ]; then wshown="passed"; else wshown="failed at $wfailed"; fi
  [ "$na" -gt 0 ] && wshown="$wshown, $na n/a"
  [ "$uncompared" -gt 0 ] && wshown="$wshown, $uncompared not compared"
  [ $wrc = 2 ] && wshown="cannot parse"
  unperformed=$(awk -F'\t' '$1=="unperformed" {print $2; exit}' <<<"$judged")
  if [ -n "$unperformed" ]; then
    rows+=("$name|$pshown|$wshown|NO: line $unperformed \`$(line_text "$scenario" "$unperformed")\`: the desktop cannot perform it (lines after it left uncompared: $uncompared); name what a person taps (tap #ID, tap ok, tap-at #ID X Y, drag #ID ...)")
    status=1
    continue
  fi

  # The lines where the two differ, in order: a line Wine failed that pocketsim held (or did not
  # reach for a reason of its own), and pocketsim's failing line when Wine held it.
  differing=$(awk -F'\t' -v pline="$pline" -v prc="$prc" '
    $1 != "on" { next }
    $3=="failed" && (prc==0 || $2+0 < pline+0) { print $2 "\t" $4; next }
    $3=="held" && prc==1 && $2+0 == pline+0 { print $2 "\tpocketsim failed it, Wine held it" }
  ' <<<"$judged")
  if [ $prc = 2 ] || [ $wrc = 2 ]; then
    [ $prc = $wrc ] || differing="0	the two parse it differently (pocketsim $prc, Wine $wrc)"
  fi
  listed=0
  first=""
  while IFS=$'\t' read -r line message; do
    [ -n "$line" ] || continue
    text=$(line_text "$scenario" "$line")
    if awk -F'\t' -v n="$name" -v l="$line" -v t="$text" '$1==n && $2==l && $3==t {found=1} END {exit !found}' "$accepted"; then
      listed=$((listed + 1))
    elif [ -z "$first" ]; then
      first="line $line \`$text\`: $message"
    fi
  done <<<"$differing"
  if [ -n "$first" ]; then
    rows+=("$name|$pshown|$wshown|NO: $first")
    status=1
  else
    agree_count=$((agree_count + 1))
    if [ $listed -gt 0 ]; then rows+=("$name|$pshown|$wshown|yes ($listed listed)"); else rows+=("$name|$pshown|$wshown|yes"); fi
  fi
done

# Every entry must still name its line, so that the list stays true as scenarios change.
while IFS=$'\t' read -r name line text; do
  scenario=$root/tests/scenarios/$name
  if [ ! -f "$scenario" ]; then
    problems+=("docs/platform-differences.md names $name:$line, but there is no such scenario")
  elif [ "$(line_text "$scenario" "$line")" != "$text" ]; then
    now=$(grep -nF -- "$text" "$scenario" | head -3 | cut -d: -f1 | tr '\n' ' ')
    problems+=("docs/platform-differences.md names $name:$line \`$text\`, but that line is now \`$(line_text "$scenario" "$line")\`${now:+ (the text is on line ${now% })}")
  fi
done <"$accepted"

printf '%-24s | %-18s | %-34s | %s\n' "scenario" "pocketsim" "Wine" "agree?"
printf '%s\n' "-------------------------+--------------------+------------------------------------+-------"
for row in "${rows[@]}"; do
  IFS='|' read -r a b c d <<<"$row"
  printf '%-24s | %-18s | %-34s | %s\n' "$a" "$b" "$c" "$d"
done
echo "$agree_count of ${#scenarios[@]} scenarios agree; $(wc -l <"$accepted") listed differences"
for p in "${problems[@]}"; do echo "compare-platforms: FAIL: $p" >&2; status=1; done
exit $status
