#!/bin/sh
# The Windows build under Wine: cross-builds the `win` preset while two
# throw-away Wine prefixes are prepared in a scratch folder (drives D: to M:
# empty scratch folders for the tests' temporary drives), each with its own
# private X server; then runs, side by side, the unit tests through ctest in
# the first (one at a time: they share the real drive roots) and the window
# test of kaldora.exe in the second. Everything it started is stopped and
# the prefixes (some 700 MB each) are removed at the end; KV_KEEP_WINEPREFIX=1
# keeps them for a look after a failure. KV_WINE_GUI_ONLY=1 runs the window
# test alone.
set -eu
cd "$(dirname "$0")/.."
src=$(pwd)
build=$src/build/win
jobs=${KV_JOBS:-$(nproc 2>/dev/null || echo 2)}

for tool in x86_64-w64-mingw32-g++-posix wine wineserver Xvfb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "wine-tests: $tool is missing (scripts/install-deps.sh test installs it)" >&2
    exit 1
  fi
done

export WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kv-wine.XXXXXX")
. "$src/scripts/xvfb-env.sh"
. "$src/scripts/wine-env.sh"
wine_private_dirs "$scratch/home"
rm -rf "$build/drives" "$build/wineprefix"

prefixes="units gui"
[ "${KV_WINE_GUI_ONLY:-0}" = 1 ] && prefixes=gui
setup_pids=""
cleanup() {
  for p in $prefixes; do
    WINEPREFIX=$scratch/$p/prefix wineserver -k 2>/dev/null || true
    if [ -s "$scratch/$p/xvfb.pid" ]; then kill "$(cat "$scratch/$p/xvfb.pid")" 2>/dev/null || true; fi
  done
  for pid in $setup_pids; do kill "$pid" 2>/dev/null || true; done
  if [ "${KV_KEEP_WINEPREFIX:-0}" = 1 ]; then
    echo "wine-tests: the prefixes are kept in $scratch"
  else
    rm -rf "$scratch"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A prefix and its private display in $scratch/NAME: the prefix gets Wine's
# own window frames (there is no window manager) and fonts, the scratch
# drives, and a server that stays up between the test programs.
prepare() {
  dir=$scratch/$1
  mkdir -p "$dir"
  start_private_xvfb "$dir/display"
  echo "$xvfb_pid" >"$dir/xvfb.pid"
  export WINEPREFIX="$dir/prefix"
  wine_prepare_prefix N
  for d in d e f g h i j k l m; do
    mkdir -p "$dir/drives/$d"
    ln -sfn "$dir/drives/$d" "$WINEPREFIX/dosdevices/$d:"
  done
  wine_keep_server
}

echo "wine-tests: preparing the Wine prefixes while the Windows build runs"
for p in $prefixes; do
  (prepare "$p" >"$scratch/$p.setup.log" 2>&1) &
  setup_pids="$setup_pids $!"
done

cmake --preset win >/dev/null
cmake --build --preset win -j "$jobs" -- -l "${KV_LOAD_LIMIT:-$((2 * $(nproc)))}"

for pid in $setup_pids; do
  if ! wait "$pid"; then
    echo "wine-tests: a Wine prefix could not be prepared:" >&2
    cat "$scratch"/*.setup.log >&2
    exit 1
  fi
done
setup_pids=""

# In the prefix NAME: the test preset leaves out the suites that walk the
# whole test drive (on Windows that is the system drive).
in_prefix() {
  name=$1
  shift
  (
    export WINEPREFIX="$scratch/$name/prefix" DISPLAY=":$(head -n1 "$scratch/$name/display")"
    "$@"
  )
}
status=0
if [ "${KV_WINE_GUI_ONLY:-0}" != 1 ]; then
  echo "wine-tests: the unit tests and the window test of kaldora.exe, side by side"
  # Now and then Wine fails to start a test program at all (it ends in
  # 0.01 s with no output): such a test runs once more. A test that fails
  # for real fails twice.
  in_prefix units ctest --preset win --repeat until-pass:2 >"$scratch/units.log" 2>&1 &
  units=$!
fi
gui_status=0
if [ -x "$src/scripts/wine-gui-test.sh" ] && [ -f "$build/win/kaldora.exe" ]; then
  in_prefix gui "$src/scripts/wine-gui-test.sh" "$build" || gui_status=$?
fi
if [ "${KV_WINE_GUI_ONLY:-0}" != 1 ]; then
  wait "$units" || status=$?
  cat "$scratch/units.log"
fi
[ "$gui_status" = 0 ] || exit "$gui_status"
exit "$status"
