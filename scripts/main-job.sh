#!/bin/sh
# The main job: a demo season in ./demo, played in velmar. With a display
# velmar opens its window and you play; without one a scripted player runs
# the next race from qualification to the standings, which are printed.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
bin=$root/${KV_BUILD_DIR:-build/release}
demo=$PWD/demo
util=$demo/util
sim=$demo/sim/n2sim

# The simulator folder comes from demo_season, the season's own files from
# the CSV files kept in tools/demo_season/csv, built by the authors' tool.
if [ ! -f "$util/kaldora.cal" ]; then
  "$bin/tools/demo_season/demo_season" --simulator-only "$demo" "$bin/tools/standin_sim/standin_sim"
  "$bin/tools/season_check/season_check" --build "$root/tools/demo_season/csv" "$util"
fi

# The race that velmar will open, and what the player does inside the
# simulator, one line a run of it: qualify and save, then race and save (the
# stand-in simulator reads these).
. "$root/scripts/demo-races.sh"
demo_next_race "$util/velmar.ini" racesave.bin
if [ "$race" = 0 ]; then
  echo "The demo season is over; remove $demo to start a new one."
  exit 0
fi
printf '%s\n%s\n' "$qualify_line" "$race_line" >"$demo/sim/standin.scr"

cd "$util"
if [ -n "${DISPLAY:-}" ]; then
  echo "Race $nn of the demo season in velmar's window."
  [ -f velmar.ini ] || echo "Simulator path to type: $sim (then n to the Busch question)"
  echo "Press 1 and answer y to play the race through; ESC leaves."
  exec "$bin/dos/velmar/velmar"
fi

# Without a display: the scripted player. The first start types the
# simulator's path and answers the Busch question.
keys=$demo/keys.txt
: >"$keys"
[ -f velmar.ini ] || printf '%s{ENTER}n' "$sim" >>"$keys"
# The car set message; 1, the qualifying box, no parameters, qualifying over,
# the grid, y; the race box, no parameters, race over, the results, y; two
# pages of standings and the last box.
printf ' 1 {ENTER}  y {ENTER}  y   ' >>"$keys"
echo "Race $nn of the demo season in velmar, headless, with a scripted player."
"$bin/dos/velmar/velmar_scripted" "$keys"
echo
echo "== $util/${nn}stand.stn"
tr -d '\r' <"${nn}stand.stn"
