#!/bin/sh
# The main job with the simulator's DOS edition: the demo season in
# ./demo-dos whose simulator is the DOS stand-in (tools/standin_dos,
# STANDIN.COM), played in velmar, which runs it in DOSBox. With a
# display velmar and DOSBox open their windows and you play; without one a
# scripted player plays the next race through to the standings, DOSBox
# headless, and the standings are printed.
#
# The DOS stand-in only puts in place what the player would save: before
# each race the same race is played headless with the native stand-in in a
# copy of the season kept beside it (demo-dos/.native), and what that
# saved in each of its runs is what the DOS stand-in puts in place.
#   KV_BUILD_DIR  a build to use as it is (else build/release, built first)
#   KV_DEMO_DIR   where the demo lives (./demo-dos by default)
set -eu
cd "$(dirname "$0")/.."
root=$PWD
build=${KV_BUILD_DIR:-build/release}
case "$build" in
  /*) bin=$build ;;
  *) bin=$root/$build ;;
esac
demo=${KV_DEMO_DIR:-$root/demo-dos}
case "$demo" in
  /*) ;;
  *) demo=$root/$demo ;;
esac

for tool in dosbox nasm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "dos: $tool is missing (./run.sh dos installs it: scripts/install-deps.sh main dos)" >&2
    exit 1
  fi
done
if [ -z "${KV_BUILD_DIR:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "${KV_JOBS:-$(nproc 2>/dev/null || echo 2)}" \
    --target velmar velmar_scripted standin_sim standin_dos demo_season
fi

# velmar's DOS-sized buffers (see scripts/main-job.sh); the native copy's
# path is the longer one.
native=$demo/.native
if [ "${#native}" -gt 44 ]; then
  echo "The demo's folder is too long a path for velmar: $native (${#native} characters, at most 44)" >&2
  echo "Put it in a shorter place, for example: KV_DEMO_DIR=/tmp/kv-dos $0" >&2
  exit 1
fi
sim=$demo/sim/STANDIN.COM
if [ ! -f "$demo/util/kaldora.cal" ]; then
  for season in "$demo" "$native"; do
    "$bin/tools/demo_season/demo_season" "$season" "$bin/tools/standin_sim/standin_sim" >/dev/null
  done
  rm "$demo/sim/n2sim"
  cp "$bin/tools/standin_dos/STANDIN.COM" "$demo/sim/"
  # The native copy's simulator keeps what the stand-in saved, run by run.
  mv "$native/sim/n2sim" "$native/sim/n2real"
  {
    echo '#!/bin/sh'
    echo './n2real "$@"'
    echo 'status=$?'
    echo 'run=$KV_SAVED/$(( $(ls "$KV_SAVED" | wc -l) + 1 ))'
    echo 'mkdir "$run"'
    echo 'for f in *qual.stn *race.stn "tracks/$KV_TRACK/racesave.bin"; do'
    echo '  if [ -f "$f" ]; then cp "$f" "$run/"; fi'
    echo 'done'
    echo 'exit $status'
  } >"$native/sim/n2sim"
  chmod +x "$native/sim/n2sim"
fi

. "$root/scripts/demo-races.sh"
demo_next_race "$demo/util/velmar.ini" racesave.bin
if [ "$race" = 0 ]; then
  echo "The demo season is over; remove $demo to start a new one."
  exit 0
fi
case "$nn" in
  01) track=brenmoor ;;
  02) track=ostvale ;;
  *) track=carrow ;;
esac

# The race played with the native stand-in, once: its qualifying and race
# runs' files kept in demo-dos/sim/PLAY/NN/1 and 2.
play_dir=$demo/sim/PLAY/$nn
if [ ! -f "$play_dir/2/${nn}race.stn" ]; then
  rm -rf "$play_dir"
  mkdir -p "$play_dir"
  printf '%s\n%s\n' "$qualify_line" "$race_line" >"$native/sim/standin.scr"
  keys=$native/keys.txt
  : >"$keys"
  [ -f "$native/util/velmar.ini" ] || printf '%s{ENTER}n' "$native/sim/n2sim" >>"$keys"
  printf ' 1 {ENTER}  y {ENTER}  y   ' >>"$keys"
  (cd "$native/util" && KV_SAVED=$play_dir KV_TRACK=$track exec "$bin/dos/velmar/velmar_scripted" "$keys") \
    >"$demo/native.log" 2>&1 || {
    echo "dos: the race with the native stand-in failed (see $demo/native.log)" >&2
    exit 1
  }
fi

# The DOS stand-in's plan: a line a run of it, the files to put in place.
qual_run="PLAY\\$nn\\1\\${nn}QUAL.STN ${nn}QUAL.STN PLAY\\$nn\\1\\RACESAVE.BIN TRACKS\\$track\\RACESAVE.BIN"
race_run="PLAY\\$nn\\2\\${nn}RACE.STN ${nn}RACE.STN"
util=$demo/util
demo_next_session
case "$session" in
  standings) : >"$demo/sim/DOSPLAN.TXT" ;;
  race) printf '%s\r\n' "$race_run" >"$demo/sim/DOSPLAN.TXT" ;;
  qualifying) printf '%s\r\n%s\r\n' "$qual_run" "$race_run" >"$demo/sim/DOSPLAN.TXT" ;;
esac

cd "$util"
if [ -n "${DISPLAY:-}" ]; then
  echo "Race $nn of the DOS demo season in velmar's window; next is $next."
  [ -f velmar.ini ] || echo "Simulator path to type: $sim (then n to the Busch question)"
  echo "Press $key and answer y to play the race through; DOSBox opens for each session. ESC leaves."
  exec "$bin/dos/velmar/velmar"
fi

# DOSBox without a display, and its default configuration in the demo.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=$demo/home
mkdir -p "$HOME"
echo "Race $nn of the DOS demo season in velmar, headless, DOSBox running the DOS stand-in; next is $next."
echo "What velmar shows (and DOSBox prints):"
demo_play_headless "$demo" "$sim" "$bin/dos/velmar/velmar_scripted"
