#!/bin/sh
# The main job: a demo season in ./demo, played in velmar. With a display
# velmar opens its window and you play; without one a scripted player plays
# the next session through to the standings, which are printed, and what
# velmar showed is printed on the way as a transcript.
#   KV_BUILD_DIR  the build to use (relative to the project or absolute;
#                 build/release by default)
#   KV_DEMO_DIR   where the demo season lives (./demo by default)
set -eu
cd "$(dirname "$0")/.."
root=$PWD
build=${KV_BUILD_DIR:-build/release}
case "$build" in
  /*) bin=$build ;;
  *) bin=$root/$build ;;
esac
demo=${KV_DEMO_DIR:-$root/demo}
case "$demo" in
  /*) ;;
  *) demo=$root/$demo ;;
esac
util=$demo/util
sim=$demo/sim/n2sim

# velmar's paths are DOS paths (Z: and the host path) in fixed buffers
# (engine/profile.cpp): the util folder's longest race file,
# <util>\races\99\99qual.txt, in 80 bytes (pathBufferSize), so the util
# folder may have 80 - 1 - 20 - 2 = 57 characters; and the simulator's
# folder with the longest file velmar writes in it,
# <sim>\tracks\<8 letters>\<12 letters>, in the same 80, so the simulator's
# folder may have 80 - 1 - 28 - 2 - 1 = 48 (each without its last slash).
too_long() {
  echo "The demo's $1 is too long a path for velmar:" >&2
  echo "  $2 (${#2} characters; velmar takes at most $3)" >&2
  echo "Put the demo in a shorter place, for example:" >&2
  echo "  KV_DEMO_DIR=/tmp/kv-demo $0" >&2
  echo "or clone the project into a folder with a shorter path." >&2
  exit 1
}
[ "${#util}" -le 57 ] || too_long "util folder" "$util" 57
[ "${#demo}" -le 44 ] || too_long "simulator folder" "$demo/sim" 48

# The simulator folder comes from demo_season, the season's own files from
# the CSV files kept in tools/demo_season/csv, built by the authors' tool.
if [ ! -f "$util/kaldora.cal" ]; then
  "$bin/tools/demo_season/demo_season" --simulator-only "$demo" "$bin/tools/standin_sim/standin_sim"
  "$bin/tools/season_check/season_check" --build "$root/tools/demo_season/csv" "$util"
fi

# The race that velmar will open, and what the player does inside the
# simulator for it (the stand-in simulator reads these).
. "$root/scripts/demo-races.sh"
demo_next_race "$util/velmar.ini" racesave.bin
if [ "$race" = 0 ]; then
  echo "The demo season is over; remove $demo to start a new one,"
  echo "or put it away with: $bin/tools/season_check/season_check --new-season $util"
  exit 0
fi

# The session that is next: a run left after the qualifying (or after a
# race not saved) goes on with the race, one left after the race with the
# standings. What the player does inside the simulator, one line a run of it,
# is the stand-in simulator's script.
demo_next_session
case "$session" in
  standings) : >"$demo/sim/standin.scr" ;;
  race) printf '%s\n' "$race_line" >"$demo/sim/standin.scr" ;;
  qualifying) printf '%s\n%s\n' "$qualify_line" "$race_line" >"$demo/sim/standin.scr" ;;
esac

cd "$util"
if [ -n "${DISPLAY:-}" ]; then
  echo "Race $nn of the demo season in velmar's window; next is $next."
  [ -f velmar.ini ] || echo "Simulator path to type: $sim (then n to the Busch question)"
  echo "Press $key and answer y to play the race through; ESC leaves."
  exec "$bin/dos/velmar/velmar"
fi

# Without a display: the scripted player.
echo "Race $nn of the demo season in velmar, headless, with a scripted player; next is $next."
echo "What velmar shows:"
demo_play_headless "$demo" "$sim" "$bin/dos/velmar/velmar_scripted"
