# Sourced by the Windows scripts (test-windows.sh, wine-scenario.sh, compare-platforms.sh).
# windows_build ROOT: builds the Windows programs (windows/, cross-built with mingw-w64) into
#   ROOT/build/windows; fails with the reason.
# wine_session_start WORKDIR: one Wine session (an X display of Xvfb's, a 64-bit prefix of its own,
#   the wineserver kept running) that the programs of one run share; sets WINE, WINESERVER,
#   WINEPREFIX and DISPLAY; fails with the reason. The prefix is a copy of one made once and kept
#   in the user's cache (wineboot alone takes seconds): its files are links to the kept one's, but
#   for the registry, which every session writes.
# wine_session_end: ends it (call it from the EXIT trap).
# wine_pool_start WORKDIR [N]: N sessions of that kind at once (by default one for each CPU this
#   process may run on), for scenarios that run side by side; sets wine_pool.
# wine_pool_run COMMAND...: runs COMMAND in a session of the pool that nothing else uses, waiting
#   for one to be free (POCKET_WINE_SESSION=1 and the session's variables set); its exit code.
# wine_pool_end: ends every session of the pool.

windows_build() {
  local root=$1 build=$1/build/windows
  command -v x86_64-w64-mingw32-g++ >/dev/null ||
    { echo "windows-build: FAIL: mingw-w64 is not installed (scripts/install-deps.sh installs it)" >&2; return 1; }
  mkdir -p "$build"
  if ! cmake -S "$root/windows" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_CXX_FLAGS=-Werror -DPOCKET_WINDOWS_TEST_PROGRAMS=ON >"$build/configure.log" 2>&1; then
    cat "$build/configure.log" >&2
    echo "windows-build: FAIL: configuring the Windows build" >&2
    return 1
  fi
  if ! cmake --build "$build" >"$build/build.log" 2>&1; then
    grep -E "error|FAILED" "$build/build.log" | head -n 40 >&2
    echo "windows-build: FAIL: building the Windows programs (the whole log: $build/build.log)" >&2
    return 1
  fi
}

wine_session_fail() { echo "wine-session: FAIL: $*" >&2; return 1; }

wine_session_tools() {
  WINE=/usr/lib/wine/wine64
  WINESERVER=/usr/lib/wine/wineserver64
  export WINE WINESERVER
  [ -x "$WINE" ] || { wine_session_fail "wine64 is not installed (scripts/install-deps.sh installs it)"; return 1; }
  [ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || true)
  [ -n "$WINESERVER" ] || { wine_session_fail "wineserver is not installed"; return 1; }
  command -v Xvfb >/dev/null || { wine_session_fail "Xvfb is not installed (scripts/install-deps.sh installs xvfb)"; return 1; }
}

# wine_display WORKDIR: an X display of its own, chosen by Xvfb, so that parallel runs do not meet;
# sets DISPLAY and wine_session_xvfb.
wine_display() {
  local work=$1 _
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  wine_session_xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; wine_session_fail "Xvfb did not start"; return 1; }
  export DISPLAY=":$(tr -d '\n' <"$work/display")"
  unset WAYLAND_DISPLAY
}

wine_environment() { # PREFIX
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

# wine_prefix_make DIR: a fresh prefix in DIR/prefix, with the desktop's fonts and Wine's settings.
wine_prefix_make() {
  local work=$1
  mkdir -p "$work"
  wine_session_log=$work/session.log
  # The display must exist before the prefix is made: Wine's desktop binds to the display it
  # starts with.
  wine_display "$work" || return 1
  wine_environment "$work/prefix"
  mkdir -p "$WINEPREFIX"
  "$WINESERVER" -p || { wine_session_fail "wineserver did not start"; return 1; }
  if ! timeout 300 "$WINE" wineboot -i >"$wine_session_log" 2>&1; then
    cat "$wine_session_log" >&2
    wine_session_fail "wineboot could not make a prefix"
    return 1
  fi
  # Wine's own fonts, the desktop's dialog fonts among them: without them "MS Sans Serif" falls
  # back to a host font whose dialog base units are 7 x 13 instead of the desktop's 6 x 13, and
  # every dialog is laid out wider. Debian's Wine does not find them where fonts-wine puts them.
  local fonts=/usr/share/wine/fonts
  [ -f "$fonts/sserife.fon" ] || { wine_session_fail "Wine's fonts are not installed (scripts/install-deps.sh installs fonts-wine)"; return 1; }
  cp "$fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/" || { wine_session_fail "copying Wine's fonts into the prefix"; return 1; }
  # Two settings of Wine's own. Its windows live on a desktop of its own (Wine's virtual desktop),
  # where Wine keeps activation and z-order itself, as Windows does: straight on an X display with
  # no window manager, an activated window stays under the others and activation between programs
  # depends on when the X server's focus events arrive. And a program that crashes ends with its
  # exception code for all to see, instead of leaving the debugger's "Program Error" window over
  # everything that runs after it.
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Default"="1024x768"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' '"ShowCrashDialog"=dword:00000000' '' \
    >"$work/wine-settings.reg"
  "$WINE" regedit /S "Z:$(realpath "$work/wine-settings.reg" | tr / '\\')" >>"$wine_session_log" 2>&1 ||
    { wine_session_fail "could not make Wine's settings"; return 1; }
  # The registry is written out when the server ends.
  "$WINESERVER" -k
  "$WINESERVER" -w
  kill "$wine_session_xvfb" 2>/dev/null
  wait "$wine_session_xvfb" 2>/dev/null
  wine_session_xvfb=
}

# wine_prefix_kept: the prefix every session copies, in the user's cache (outside the tree: its
# z: drive is a link to /), made when there is none for this Wine and for what makes it here;
# prints its folder.
wine_prefix_kept() {
  local stamp kept
  stamp=$({ "$WINE" --version; declare -f wine_prefix_make wine_display wine_environment; } | sha256sum | cut -c1-16)
  kept=${XDG_CACHE_HOME:-$HOME/.cache}/stashpoint/wine-prefix-$stamp
  mkdir -p "$kept"
  (
    # One run makes it; another waits for it. The lock is not handed to the programs that Wine
    # starts.
    exec 9>"$kept/lock"
    flock 9 || exit 1
    [ -f "$kept/made" ] && exit 0
    rm -rf "$kept/prefix" "$kept/making"
    ( exec 9>&-; wine_prefix_make "$kept/making" ) >&2 || exit 1
    mv "$kept/making/prefix" "$kept/prefix" && rm -rf "$kept/making" && touch "$kept/made"
  ) || return 1
  echo "$kept/prefix"
}

wine_session_start() {
  local work=$1 kept
  wine_session_tools || return 1
  mkdir -p "$work"
  wine_session_log=$work/session.log
  kept=$(wine_prefix_kept) || { wine_session_fail "no prefix to copy"; return 1; }
  wine_display "$work" || return 1
  # Links for Wine's own files, which no session changes; its own copy of the registry, which
  # the server writes back in place.
  cp -al "$kept" "$work/prefix" 2>/dev/null || cp -a "$kept" "$work/prefix" ||
    { wine_session_fail "copying the prefix"; return 1; }
  local hive
  for hive in "$work"/prefix/*.reg; do
    cp --remove-destination "$kept/$(basename "$hive")" "$hive" || { wine_session_fail "copying the registry"; return 1; }
  done
  wine_environment "$work/prefix"
  # The server stays up between programs, so that each start does not pay for a new one.
  "$WINESERVER" -p >>"$wine_session_log" 2>&1 || { wine_session_fail "wineserver did not start"; return 1; }
  return 0
}

wine_session_end() {
  if [ -n "${WINEPREFIX:-}" ] && [ -n "${WINESERVER:-}" ]; then
    "$WINESERVER" -k >/dev/null 2>&1 || true
  fi
  if [ -n "${wine_session_xvfb:-}" ]; then
    kill "$wine_session_xvfb" 2>/dev/null || true
    wait "$wine_session_xvfb" 2>/dev/null || true
  fi
}

wine_pool_start() {
  local work=$1 count=${2:-$(nproc)} i pid failed=0 pids=()
  wine_pool=$work
  mkdir -p "$work"
  wine_session_tools || return 1
  # Made here once, before the sessions that copy it start side by side.
  wine_prefix_kept >/dev/null || { wine_session_fail "no prefix to copy"; return 1; }
  for i in $(seq "$count"); do
    (
      w=$work/w$i
      trap 'echo "wine_session_xvfb=${wine_session_xvfb:-}" >"$w/xvfb"' EXIT
      wine_session_start "$w" || exit 1
      printf 'export WINE=%q WINESERVER=%q WINEPREFIX=%q WINEARCH=%q WINEDEBUG=%q WINEDLLOVERRIDES=%q DISPLAY=%q POCKET_WINE_SESSION=1\n' \
        "$WINE" "$WINESERVER" "$WINEPREFIX" "$WINEARCH" "$WINEDEBUG" "$WINEDLLOVERRIDES" "$DISPLAY" >"$w/env"
      # Its first program starts Wine's desktop and services: here, not in the first scenario.
      "$WINE" cmd /c exit >>"$wine_session_log" 2>&1 || { wine_session_fail "no program starts in $w"; exit 1; }
    ) &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ $failed = 0 ] || { wine_pool_end; return 1; }
}

wine_pool_run() {
  local w rc
  while :; do
    for w in "$wine_pool"/w*; do
      # A folder made is a session taken: nothing inherits it, as a lock's descriptor would be.
      mkdir "$w/busy" 2>/dev/null || continue
      ( source "$w/env" && unset wine_session_xvfb && "$@" )
      rc=$?
      rmdir "$w/busy"
      return $rc
    done
    sleep 0.02
  done
}

wine_pool_end() {
  local w
  [ -n "${wine_pool:-}" ] || return 0
  for w in "$wine_pool"/w*; do
    (
      [ -f "$w/env" ] && source "$w/env"
      [ -f "$w/xvfb" ] && source "$w/xvfb"
      wine_session_end
      rm -rf "$w/prefix"
    ) &
  done
  wait
}

wine_common_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
