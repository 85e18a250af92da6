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

. "$src/scripts/xvfb-env.sh"
. "$src/scripts/wine-env.sh"
xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT INT TERM

# A private display, with Wine's own window frames (no window manager).
start_private_xvfb "$build/display"
wine_prepare_prefix N
for d in d e f g h i j k l m; do
  mkdir -p "$build/drives/$d"
  ln -sfn "$build/drives/$d" "$WINEPREFIX/dosdevices/$d:"
done
wine_keep_server

# The test preset leaves out the suites that walk the whole test drive: on
# Windows that is the system drive. KV_WINE_GUI_ONLY=1 runs the window test
# alone.
if [ "${KV_WINE_GUI_ONLY:-0}" != 1 ]; then
  ctest --preset win
fi

if [ -x "$src/scripts/wine-gui-test.sh" ] && [ -f "$build/win/kaldora.exe" ]; then
  "$src/scripts/wine-gui-test.sh" "$build"
fi
