#!/usr/bin/env bash
# make lint: the house layout (clang-format, .clang-format), none of the conformance suite's text
# in the tree, and clang-tidy's checks (.clang-tidy) over every source of the normal build. Prints
# each finding; exits non-zero when there is one or when a tool is missing. Needs the normal build
# (for its compile database and its records of the headers each file includes): `make lint`
# builds it. clang-tidy's result for a file is kept in build/lint-cache and used again while the
# file, every header it includes, its compile command, the .clang-tidy files and clang-tidy's
# version are what they were (scripts/tidy-cached.py), so a lint after a small change checks
# only what the change touches. Prints its time beside its goal.
set -uo pipefail
began=$(date +%s%N)
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
status=0

for tool in clang-format clang-tidy python3 ninja; do
  command -v "$tool" >/dev/null || { echo "lint: $tool is not installed (scripts/install-deps.sh installs it)"; exit 1; }
done
[ -f build/default/compile_commands.json ] || { echo "lint: no compile database; run make build first"; exit 1; }

if cmake -DSOURCE_DIR="$PWD" -DCLANG_FORMAT="$(command -v clang-format)" -DJOBS="$jobs" -P cmake/check_format.cmake; then
  echo "lint: the layout holds"
else
  status=1
fi

# None of the conformance suite's text is kept in the tree: its lines, and its test functions'
# names in code (a citation in a comment or a document is a reference). The suite is the stage's
# cache, fetched first when it is not there.
if ! bash scripts/conformance.sh --check-text; then
  status=1
fi

# Every file of the tree in the compile database; the generated ones (embedded resources) are not.
# A finding is any warning or error clang-tidy prints; a run that fails for another reason fails too.
log=$(mktemp)
db=$(mktemp -d)
trap 'rm -rf "$log" "$log.counts" "$db"' EXIT
# The program modules are built with a GCC-only option clang does not know.
sed 's/ -fno-gnu-unique//g' build/default/compile_commands.json >"$db/compile_commands.json"
python3 scripts/tidy-cached.py --database "$db" --build build/default --cache build/lint-cache \
  --jobs "$jobs" "$PWD/(platform|emulator|programs|device|desktop|tools|tests|bench)/" >"$log" 2>"$log.counts"
tidy=$?
grep -v "^lint: " "$log.counts" >>"$log"
# A finding in the host's own headers is shown only for a note in ours (a device program's C
# library declares each wide name before the host does, so the host's declaration repeats it):
# what counts is in the tree.
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E "(warning|error): " | grep -vE "^/usr/" | sort -u)
if [ -n "$findings" ]; then
  echo "$findings"
  echo "lint: clang-tidy found $(echo "$findings" | wc -l) problems (checks in .clang-tidy)"
  status=1
elif [ $tidy -ne 0 ]; then
  tail -20 "$log"
  echo "lint: clang-tidy failed (exit code $tidy)"
  status=1
else
  echo "lint: clang-tidy found nothing"
fi
grep "^lint: " "$log.counts"
took=$(( ($(date +%s%N) - began) / 1000000 ))
echo "lint: took $((took / 1000)).$((took % 1000 / 100)) s (goal: within 3 s when nothing changed)"
exit $status
