#!/bin/sh
# The main job of the Windows program: cross-builds kaldora (the `win`
# preset), sets up a demo season for the simulator's Windows edition in
# ./demo-kaldora (the stand-in simulator built as a Windows program, its
# saved game racesave.biw) and runs kaldora.exe under Wine in the season's
# util folder. With a display (DISPLAY set) kaldora opens its window and you
# play; without one the project's window driver plays the next race through
# the program's own buttons and message boxes on a private X server and the
# standings are printed. The season is drive K: under Wine.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/win
demo=$root/demo-kaldora

for tool in x86_64-w64-mingw32-g++-posix wine wineserver; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "kaldora: $tool is missing (./run.sh kaldora installs it)" >&2
    exit 1
  fi
done

cmake --preset win >/dev/null
cmake --build --preset win -j "${KV_JOBS:-$(nproc 2>/dev/null || echo 2)}" \
  --target kaldora standin_sim demo_season gui_driver

export WINEPREFIX="$build/kaldora-prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
. "$root/scripts/xvfb-env.sh"
. "$root/scripts/wine-env.sh"
# Wine's temporary and XDG folders beside the prefix; its server's folder
# goes with the server.
mkdir -p "$build"
wine_private_dirs "$build/kaldora-home"
xvfb_pid=""
app=""
# The Wine server and the programs it keeps (services, winedevice ...) are
# stopped however the job ends, in a window or not.
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true
  timeout 10 wineserver -w 2>/dev/null || true
  rm -rf "$TMPDIR"
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -n "${DISPLAY:-}" ]; then
  managed=Y
else
  command -v Xvfb >/dev/null 2>&1 || { echo "kaldora: Xvfb is missing" >&2; exit 1; }
  start_private_xvfb "$build/kaldora-display"
  managed=N
fi
echo "Preparing Wine (the first time takes a few seconds) ..."
wine_prepare_prefix "$managed"
mkdir -p "$demo"
ln -sfn "$demo" "$WINEPREFIX/dosdevices/k:"
wine_keep_server

util=$demo/util
if [ ! -f "$util/kaldora.cal" ]; then
  timeout 60 wine "$build/tools/demo_season/demo_season.exe" 'K:\' \
    "Z:$build/tools/standin_sim/standin_sim.exe" >/dev/null
  # A Windows program: the file box lists .exe files only.
  mv "$demo/sim/n2sim" "$demo/sim/n2sim.exe"
fi

# The race that kaldora will open, and what the player does inside the
# simulator, one line a run of it. A race whose qualifying was run already
# goes on with the race alone.
. "$root/scripts/demo-races.sh"
demo_next_race "$util/kaldora.ini" racesave.biw
if [ "$race" = 0 ]; then
  echo "The demo season is over; remove $demo to start a new one."
  exit 0
fi
if [ -f "$util/${nn}qual_r.stn" ]; then
  printf '%s\n' "$race_line" >"$demo/sim/standin.scr"
else
  printf '%s\n%s\n' "$qualify_line" "$race_line" >"$demo/sim/standin.scr"
fi

sim='K:\sim\n2sim.exe'
cd "$util"
if [ "$managed" = Y ]; then
  printf '%s\n' "Race $nn of the demo season in kaldora's window (util folder K:\\util = $util)."
  [ -f kaldora.ini ] || printf '%s\n' "Simulator to choose in the file box: $sim"
  echo "Press Qualification session, Race session and Standings in turn; Exit Kaldora leaves."
  timeout 86400 wine "$build/win/kaldora.exe"
  exit 0
fi

# Without a display: the window driver plays the race, answering every
# message box with OK; each box is printed as it comes.
echo "Race $nn of the demo season in kaldora, headless, played by the window driver."
driver=$build/tests/win/gui_driver.exe
drv() {  # the driver's output without CRs, and its exit status
  out=$(timeout 90 wine "$driver" "$@") || return
  [ -z "$out" ] || printf '%s\n' "$out" | tr -d '\r'
}
main="Kaldora Project 1.0"
timeout 600 wine "$build/win/kaldora.exe" &
app=$!
failed() {
  echo "kaldora: $1" >&2
  exit 1
}
# Answers boxes up to the one whose text holds $1.
boxes_until() {
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    got=$(drv box '*' OK 60) || return 1
    printf '%s\n\n' "$got" | sed 's/^/  /'
    case "$got" in *"$1"*) return 0 ;; esac
  done
  return 1
}
press() {  # ID WHAT
  echo "> $2"
  drv click "$main" "$1"
}
if [ ! -f kaldora.ini ]; then
  printf '> the simulator: %s\n' "$sim"
  drv open "Please select your nascar99 starting file (exe) " "$sim" 30 ||
    failed "the simulator question did not come"
fi
# Control ids of the window layer (form_description.h): the session buttons
# 112 to 114, the results view's close button 119, Exit 115.
# The start-up's messages (the car set installed ...) come before the window.
for _ in $(seq 40); do
  drv wait "$main" 1 2>/dev/null && break
  if got=$(drv box '*' OK 2 2>/dev/null); then printf '%s\n\n' "$got" | sed 's/^/  /'; fi
done
drv wait "$main" 5 || failed "the main window did not open"
echo "$(drv text "$main" 106) - $(drv text "$main" 107) - $(drv text "$main" 108)"
if [ ! -f "${nn}qual_r.stn" ]; then
  press 112 "Qualification session"
  boxes_until "Qualification session was successful" || failed "qualifying did not succeed"
  press 119 "OK (close the qualifying results)"
fi
if [ ! -f "${nn}race.stn" ]; then
  press 113 "Race session"
  boxes_until "Race session was successful" || failed "the race did not succeed"
  press 119 "OK (close the race results)"
fi
press 114 "Standings"
boxes_until "Standings were sucessfully generated" || failed "the standings were not generated"
press 119 "OK (close the standings)"
press 115 "Exit Kaldora"
status=0
wait "$app" || status=$?
app=""
echo
echo "== $util/${nn}stand.stn"
tr -d '\r' <"${nn}stand.stn"
exit "$status"
