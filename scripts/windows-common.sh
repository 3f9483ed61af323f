# Sourced by the Windows scripts (test-windows.sh, wine-scenario.sh).
# windows_build ROOT: builds the Windows programs (windows/, cross-built with mingw-w64) into
#   ROOT/build/windows; fails with the reason.
# wine_session_start WORKDIR: one Wine session (an X display of Xvfb's, a fresh 64-bit prefix, the
#   wineserver kept running) that every program of a run shares; sets WINE, WINESERVER,
#   WINEPREFIX and DISPLAY; fails with the reason. Wine's start is slow: one session per run.
# wine_session_end: ends it (call it from the EXIT trap).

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

wine_session_start() {
  local work=$1
  WINE=/usr/lib/wine/wine64
  WINESERVER=/usr/lib/wine/wineserver64
  export WINE WINESERVER
  [ -x "$WINE" ] || { wine_session_fail "wine64 is not installed (scripts/install-deps.sh installs it)"; return 1; }
  [ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || true)
  [ -n "$WINESERVER" ] || { wine_session_fail "wineserver is not installed"; return 1; }
  command -v Xvfb >/dev/null || { wine_session_fail "Xvfb is not installed (scripts/install-deps.sh installs xvfb)"; return 1; }
  mkdir -p "$work"
  wine_session_log=$work/session.log
  # The display must exist before the prefix is made: Wine's desktop binds to the display it
  # starts with. A display of its own, chosen by Xvfb, so that parallel runs do not meet.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  wine_session_xvfb=$!
  local _
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; wine_session_fail "Xvfb did not start"; return 1; }
  export DISPLAY=":$(tr -d '\n' <"$work/display")"
  export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset WAYLAND_DISPLAY
  # The server stays up between programs, so that each start does not pay for a new one.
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
  # The desktop that wineboot started is not the virtual one: start the server afresh.
  "$WINESERVER" -k
  "$WINESERVER" -w
  "$WINESERVER" -p || { wine_session_fail "wineserver did not start again"; return 1; }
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
