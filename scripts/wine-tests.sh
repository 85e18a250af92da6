#!/bin/sh
# The Windows build under Wine: cross-builds the `win` preset, prepares a
# throw-away Wine prefix in the build folder (drives D: to M: are empty
# scratch folders for the tests' temporary drives), starts a private X
# server, runs the unit tests through ctest one at a time (they share the
# real drive roots), then the window test of kaldora.exe, and stops
# everything it started.
set -eu
cd "$(dirname "$0")/.."
src=$(pwd)
build=$src/build/win

for tool in x86_64-w64-mingw32-g++-posix wine wineserver Xvfb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "wine-tests: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

cmake --preset win >/dev/null
cmake --build --preset win -j "${KV_JOBS:-2}"

export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX" "$build/drives"

xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT INT TERM

# A private display; Xvfb tells its number through the file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$build/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -s "$build/display" ] && break
  sleep 0.1
done
DISPLAY=:$(head -n1 "$build/display")
export DISPLAY

timeout 120 wineboot --init >/dev/null 2>&1
timeout 60 wineserver -w
# Wine's own window frames (there is no window manager) and its own fonts.
timeout 30 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
timeout 30 wine reg add 'HKCU\Software\Wine\Fonts' /v Path /t REG_SZ \
  /d 'Z:\usr\share\wine\fonts' /f >/dev/null
for d in d e f g h i j k l m; do
  mkdir -p "$build/drives/$d"
  ln -sfn "$build/drives/$d" "$WINEPREFIX/dosdevices/$d:"
done
# Keep the server up between the test programs.
timeout 60 wineserver -w
wineserver -p
timeout 30 wine cmd /c exit 0

# The test preset leaves out the suites that walk the whole test drive: on
# Windows that is the system drive. KV_WINE_GUI_ONLY=1 runs the window test
# alone.
if [ "${KV_WINE_GUI_ONLY:-0}" != 1 ]; then
  ctest --preset win
fi

if [ -x "$src/scripts/wine-gui-test.sh" ] && [ -f "$build/win/kaldora.exe" ]; then
  "$src/scripts/wine-gui-test.sh" "$build"
fi
