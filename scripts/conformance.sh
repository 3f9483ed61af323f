#!/usr/bin/env bash
# The conformance stage: Wine's user32 tests, fetched as Debian's `wine` source package through
# apt's own client (signatures and checksums checked), built as device programs over our port
# layer and run one test function per fresh device. Ends with the line
#   conformance: P passed, F failed, L listed, C could not run (of N checks)
# and fails on a failed check that is neither listed nor pending, on a listed or pending check
# that now passes, and whenever the suite cannot be had (never skipped).
#   CONFORMANCE_ONLY=edit        one file (or "edit dialog")
#   scripts/conformance.sh --prune       also take the pending entries that now pass off the ledger
#   scripts/conformance.sh --fetch-only  only have the suite (fetched, or from the cache)
#   scripts/conformance.sh --check-text  have the suite, then fail on any of its text kept here
#                                        (make lint runs it)
# Needs the normal build (make conformance builds it first). Its own test (stage_test.sh) sets
# CONFORMANCE_TOOL, CONFORMANCE_BUILD, CONFORMANCE_PINNED and CONFORMANCE_APT_ETC (the folder
# whose sources.list and sources.list.d the deb-src entries are derived from: /etc/apt).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
mode=run
prune=()
case "${1:-}" in
  --prune) prune=(--prune) ;;
  --fetch-only) mode=fetch ;;
  --check-text) mode=check-text ;;
  "") ;;
  *) echo "usage: scripts/conformance.sh [--prune | --fetch-only | --check-text]" >&2; exit 2 ;;
esac

pin_file=${CONFORMANCE_PINNED:-tests/conformance/PINNED}
apt_etc=${CONFORMANCE_APT_ETC:-/etc/apt}
package=$(awk '$1 == "package" {print $2}' "$pin_file")
version=$(awk '$1 == "version" {print $2}' "$pin_file")
files=${CONFORMANCE_ONLY:-$(awk '$1 == "files" {for (i = 2; i <= NF; i++) print $i}' "$pin_file")}
build=${CONFORMANCE_BUILD:-$root/build/conformance}
tool=${CONFORMANCE_TOOL:-$root/build/default/bin/conformance}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/stashpoint/conformance/$package-$version
suite=$cache/dlls/user32/tests

fail() {
  echo "conformance: $*"
  echo "conformance: the stage did not run"
  exit 1
}

[ -x "$tool" ] || fail "no conformance tool in build/default (run make build first)"
for f in $files; do
  grep -qw "$f" <<<"$(awk '$1 == "files"' "$pin_file")" ||
    fail "CONFORMANCE_ONLY names $f, which is not one of the files in $pin_file"
done

# ---- The suite, from the registry by name, once per pinned version ----
fetch() {
  local apt=$build/apt work=$build/fetch
  rm -rf "$apt" "$work"
  mkdir -p "$apt/sources.list.d" "$apt/preferences.d" "$apt/lists/partial" \
    "$apt/cache/archives/partial" "$work"
  # deb-src entries made from the machine's own sources (its host names stay there).
  local sources=()
  [ -f "$apt_etc/sources.list" ] && sources+=("$apt_etc/sources.list")
  for s in "$apt_etc"/sources.list.d/*.list "$apt_etc"/sources.list.d/*.sources; do
    [ -f "$s" ] && sources+=("$s")
  done
  [ ${#sources[@]} -gt 0 ] || fail "the machine has no apt sources to derive deb-src entries from"
  "$tool" derive-sources "${sources[@]}" >"$apt/sources.list.d/derived.sources" ||
    fail "no deb-src entries could be derived from ${sources[*]}"
  local opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
    -o "Dir::Etc::Preferences=/dev/null" -o "Dir::Etc::PreferencesParts=$apt/preferences.d"
    -o "Dir::State::status=/dev/null")
  # A source that does not answer does not stop the others; the package's absence below does.
  apt-get "${opts[@]}" -qq update >"$work/update.log" 2>&1 || true
  local offered problem
  offered=$(apt-cache "${opts[@]}" showsrc "$package" 2>/dev/null | awk '$1 == "Version:" {print $2}' | sort -u)
  # shellcheck disable=SC2086
  if ! problem=$("$tool" check-version --package "$package" --pinned "$version" --offered $offered); then
    [ -n "$offered" ] || tail -5 "$work/update.log"
    fail "$problem"
  fi
  # apt checks the index's signature (the sources' Signed-By keys) and every file's checksum.
  (cd "$work" && apt-get "${opts[@]}" -qq source --download-only "$package=$version") \
    >"$work/source.log" 2>&1 || { tail -5 "$work/source.log"; fail "apt-get source $package=$version failed"; }
  local dsc orig debian
  dsc=$(ls "$work"/*.dsc 2>/dev/null | head -1)
  orig=$(ls "$work"/*.orig.tar.* 2>/dev/null | head -1)
  debian=$(ls "$work"/*.debian.tar.* 2>/dev/null | head -1)
  [ -n "$dsc" ] && [ -n "$orig" ] || fail "apt-get source left no .dsc and upstream tarball"
  # The tarball is the one the signed index's .dsc names.
  local want
  want=$(awk '/^Checksums-Sha256:/ {on = 1; next} /^[^ ]/ {on = 0} on {print $1, $3}' "$dsc" |
    awk -v f="$(basename "$orig")" '$2 == f {print $1}')
  [ -n "$want" ] && [ "$(sha256sum "$orig" | cut -d' ' -f1)" = "$want" ] ||
    fail "$(basename "$orig") does not have the checksum its .dsc gives"
  # Debian's patches are not applied: the stage checks that none of them touches the tests.
  local touched=""
  if [ -n "$debian" ]; then
    tar -xf "$debian" -C "$work" debian/patches 2>/dev/null || true
    if [ -f "$work/debian/patches/series" ]; then
      while read -r patch _; do
        case "$patch" in "" | \#*) continue ;; esac
        if grep -qE '^(\+\+\+|---) [^ ]*dlls/user32/tests/' "$work/debian/patches/$patch" 2>/dev/null; then
          touched+=" $patch"
        fi
      done <"$work/debian/patches/series"
    fi
  fi
  [ -z "$touched" ] || fail "Debian's patches$touched change dlls/user32/tests: review them (docs/conformance.md)"
  local patches
  patches=$(grep -cvE '^(#|$)' "$work/debian/patches/series" 2>/dev/null || echo 0)
  local top
  top=$(tar -tf "$orig" 2>/dev/null | head -1 | cut -d/ -f1)
  rm -rf "$cache.partial"
  mkdir -p "$cache.partial"
  tar -xf "$orig" -C "$cache.partial" --strip-components=1 --wildcards "$top/dlls/user32/tests/*" ||
    fail "$(basename "$orig") holds no dlls/user32/tests"
  {
    echo "package $package"
    echo "version $version"
    echo "sha256 $want $(basename "$orig")"
    echo "patches $patches read, none touches dlls/user32/tests"
  } >"$cache.partial/FETCHED"
  rm -rf "$cache"
  mv "$cache.partial" "$cache"
  rm -rf "$work"
  echo "conformance: fetched $package $version with apt (signature and checksums checked);" \
    "$patches Debian patches read, none touches dlls/user32/tests"
}

if [ -f "$cache/FETCHED" ] && grep -qx "version $version" "$cache/FETCHED"; then
  echo "conformance: $package $version from the cache ($cache)"
else
  fetch
fi
[ "$mode" != fetch ] || exit 0
if [ "$mode" = check-text ]; then
  # Every file of the tree that git keeps or would keep.
  if git ls-files -z --cached --others --exclude-standard |
    xargs -0 "$tool" check-text --suite "$suite" --files; then
    echo "conformance: none of the suite's text is kept in the tree"
    exit 0
  fi
  echo "conformance: the suite's text is kept in the tree (above); its place is the cache"
  exit 1
fi

# ---- The programs ----
mkdir -p "$build"
list=$(tr '\n' ';' <<<"$files" | sed 's/;*$//; s/ /;/g')
if ! cmake -S tests/conformance/suite -B "$build" -G Ninja -DSUITE_DIR="$suite" \
  -DPOCKET_BUILD="$root/build/default" -DCONFORMANCE_FILES="$list" >"$build/configure.log" 2>&1; then
  tail -20 "$build/configure.log"
  fail "the suite's build could not be configured"
fi
if ! cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1; then
  grep -E "error|conformance:" "$build/build.log" | head -40
  fail "the suite did not build (build/conformance/build.log)"
fi
grep -h "^conformance:" "$build/build.log" | sort -u

# ---- The run ----
names=()
for f in $files; do names+=("$f"); done
"$tool" run --build "$build" --files "${names[@]}" --listed docs/conformance-differences.md \
  --pending tests/conformance/pending.txt --not-applicable docs/conformance.md --jobs "$jobs" \
  "${prune[@]}"
