#!/usr/bin/env bash
# Configures a preset's build tree (build/PRESET) only when it needs it: no tree yet, a configure
# that did not finish, or presets changed since the last one. A configured tree is left to the
# build step, which configures again by itself when a CMakeLists.txt or a cmake/ file changed
# (a configure every time costs a fifth of a second at every make run).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:?usage: configure.sh PRESET}
tree=build/$preset
stamp=$tree/CMakeFiles/pocket-preset.stamp

configured() {
  [ -f "$stamp" ] && [ -f "$tree/build.ninja" ] && [ -f "$tree/CMakeCache.txt" ] || return 1
  local presets
  for presets in CMakePresets.json CMakeUserPresets.json; do
    if [ -e "$presets" ] && [ "$presets" -nt "$stamp" ]; then
      return 1
    fi
  done
}

configured && exit 0
rm -f "$stamp"
cmake --preset "$preset" >/dev/null
touch "$stamp"
