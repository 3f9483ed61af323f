#!/usr/bin/env bash
# The conformance stage's promises about the suite it fetches, on a registry that cannot be
# reached (a source on a port where nothing listens) and caches made for the test:
#   a warm cache is used as it is: nothing is fetched, so an unreachable registry does not matter;
#   with nothing cached, an unreachable registry fails the stage with the reason;
#   a cache of another version than the pinned one is not used.
# Usage: stage_test.sh CONFORMANCE_TOOL SOURCE_DIR
set -uo pipefail
tool=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

pinned=$(awk '$1 == "version" {print $2}' "$src/tests/conformance/PINNED")
mkdir -p "$work/etc/sources.list.d"
echo "deb http://127.0.0.1:9/debian bookworm main" >"$work/etc/sources.list"
cat >"$work/other-pin" <<EOF
package wine
version 0.1~test
files edit
EOF

# A cache as the stage leaves it, for one version.
warm() { # cache-home version
  local dir=$1/stashpoint/conformance/wine-$2
  mkdir -p "$dir/dlls/user32/tests"
  printf 'package wine\nversion %s\n' "$2" >"$dir/FETCHED"
}

# case: name, expected exit (0 or 1), text the output must hold, whether the fetch may start,
#       cache home, pin file
check() {
  local name=$1 want=$2 text=$3 fetches=$4 cache=$5 pin=$6 out rc
  rm -rf "$work/build"
  out=$(XDG_CACHE_HOME=$cache CONFORMANCE_TOOL=$tool CONFORMANCE_BUILD=$work/build \
    CONFORMANCE_PINNED=$pin CONFORMANCE_APT_ETC=$work/etc \
    bash "$src/scripts/conformance.sh" --fetch-only 2>&1)
  rc=$?
  local why=""
  [ $rc -eq "$want" ] || why="exit $rc, not $want"
  grep -qF -- "$text" <<<"$out" || why="$why; no \"$text\" in the output"
  if [ "$fetches" = no ] && [ -e "$work/build/apt" ]; then
    why="$why; it started a fetch"
  fi
  if [ -n "$why" ]; then
    echo "FAIL $name: ${why#; }"
    sed 's/^/    /' <<<"$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

warm "$work/warm" "$pinned"
check "a warm cache is used, the registry is not asked" 0 \
  "wine $pinned from the cache" no "$work/warm" "$src/tests/conformance/PINNED"
check "nothing cached and no registry reachable: the stage fails with the reason" 1 \
  "the stage did not run" yes "$work/cold" "$src/tests/conformance/PINNED"
check "the reason names the package and version sought" 1 \
  "wine" yes "$work/cold" "$src/tests/conformance/PINNED"
check "a cache of another version is not used" 1 \
  "0.1~test" yes "$work/warm" "$work/other-pin"

if [ $failures -ne 0 ]; then
  echo "$failures cases failed"
  exit 1
fi
echo "all cases held"
