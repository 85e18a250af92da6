#!/bin/sh
# Refreshes the README's screenshots in docs/ from the tests' own snapshot
# code: velmar_scripted's page snapshots (--snapshots) of race 1 of the demo
# season for the menu and the standings screen, and the screenshot of
# kaldora's main window that the Wine window test keeps
# (build/win/gui-test/kaldora.png, from scripts/wine-tests.sh), cut to the
# window. Needs the release build (and for kaldora the Windows tests' run)
# and ImageMagick.
set -eu
cd "$(dirname "$0")/.."
src=$PWD
bin=$src/build/release
work=$(mktemp -d /tmp/kv-shots.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$bin/tools/demo_season/demo_season" "$work/demo" "$bin/tools/standin_sim/standin_sim" >/dev/null
printf 'qualify 01 brenmoor racesave.bin speed 179.500 0:30.102 30102\nrace 01 brenmoor racesave.bin 7\n' \
  >"$work/demo/sim/standin.scr"
cd "$work/demo/util"
# The first start (the simulator's path, the Busch question, the car set's
# message), then race 1 as the main job plays it, a snapshot at every key:
# 0002 is the menu, 0013 the first page of the standings.
printf '%s{ENTER}n {ESC}' "$work/demo/sim/n2sim" >"$work/first.keys"
"$bin/dos/velmar/velmar_scripted" "$work/first.keys" >/dev/null
printf ' 1 {ENTER}  y {ENTER}  y   ' >"$work/race.keys"
mkdir "$work/snap"
"$bin/dos/velmar/velmar_scripted" --snapshots "$work/snap" "$work/race.keys" >/dev/null
mkdir -p "$src/docs"
cp "$work/snap/0002.png" "$src/docs/velmar-menu.png"
cp "$work/snap/0013.png" "$src/docs/velmar-standings.png"
echo "screenshots: docs/velmar-menu.png, docs/velmar-standings.png"

shot=$src/build/win/gui-test/kaldora.png
if [ -f "$shot" ]; then
  convert "$shot" -trim +repage "$src/docs/kaldora.png"
  echo "screenshots: docs/kaldora.png"
else
  echo "screenshots: no $shot (scripts/wine-tests.sh makes it); docs/kaldora.png kept" >&2
fi
