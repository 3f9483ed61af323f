#!/usr/bin/env bash
# The lint cache (scripts/tidy-cached.py) over a fixture of two files, one of which reads a header:
# a finding is reported cold and warm alike, and a file is checked again exactly when what
# clang-tidy reads for it changed (its header, its compile command, the .clang-tidy file, a header
# it came to include before the build recorded it), not when a file is only touched.
#   tidy_cache_test.sh SCRIPTS/tidy-cached.py FIXTURE
set -uo pipefail
tidy=$1
fixture=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tidy-cache.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$fixture" "$work/src"
src=$work/src
build=$work/build
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

configure() { # [CMAKE_CXX_FLAGS]
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_CXX_FLAGS="${1:-}" \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; echo "FAIL: configuring"; exit 1; }
}
build_it() {
  cmake --build "$build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; echo "FAIL: building"; exit 1; }
}

# lint STEP CHECKED CACHED FINDINGS...: one run; CHECKED files checked by clang-tidy, CACHED
# from the cache, and exactly these findings (FILE:LINE of each warning).
lint() {
  local step=$1 checked=$2 cached=$3 total
  shift 3
  python3 "$tidy" --database "$build" --build "$build" --cache "$work/cache" --jobs 2 "$src/" \
    >"$work/$step.out" 2>"$work/$step.err"
  total=$((checked + cached))
  grep -q "checked $total files, $cached from the cache" "$work/$step.err" ||
    fail "$step: expected $checked checked and $cached from the cache, got: $(cat "$work/$step.err")"
  local found wanted
  found=$(grep -oE "[a-z_]+\.(cpp|h):[0-9]+:[0-9]+: warning" "$work/$step.out" | cut -d: -f1,2 | sort -u | tr '\n' ' ')
  wanted=$(printf '%s\n' "$@" | sed '/^$/d' | sort -u | tr '\n' ' ')
  [ "$found" = "$wanted" ] || fail "$step: expected findings [$wanted], got [$found]"
}

configure
build_it
# Step, what changes before it, files checked, from the cache, findings.
lint cold 2 0 alone.cpp:4
lint warm 0 2 alone.cpp:4
cmp -s "$work/cold.out" "$work/warm.out" || fail "warm: the output differs from the cold run's"

printf 'inline int* planted() {\n    return 0;\n}\n' >>"$src/shared.h"
build_it
lint header-changed 1 1 alone.cpp:4 shared.h:8

touch "$src/alone.cpp" "$src/shared.h"
build_it
lint only-touched 0 2 alone.cpp:4 shared.h:8

configure -DFIXTURE_HIDDEN
build_it
lint command-changed 2 0 shared.h:8

printf "Checks: '-*,modernize-use-nullptr'\nHeaderFilterRegex: 'alone'\n" >"$src/.clang-tidy"
lint config-changed 2 0

# A header included since the last build: the build's records do not name it yet, so the file is
# checked every time (and not kept) until they do.
printf "Checks: '-*,modernize-use-nullptr'\nHeaderFilterRegex: '.*'\n" >"$src/.clang-tidy"
printf '// later.h - included after the build.\n#pragma once\n' >"$src/later.h"
sed -i 's|#include "shared.h"|#include "later.h"\n#include "shared.h"|' "$src/reads_header.cpp"
lint new-include 2 0 shared.h:8
printf 'inline int* late() {\n    return 0;\n}\n' >>"$src/later.h"
lint new-include-changed 1 1 shared.h:8 later.h:4
build_it
lint recorded 1 1 shared.h:8 later.h:4
lint recorded-warm 0 2 shared.h:8 later.h:4

[ $failures = 0 ] || { echo "$failures failures"; exit 1; }
echo "the lint cache held in every step"
