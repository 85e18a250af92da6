#!/bin/bash
# How often velmar wakes up while it waits: the voluntary context switches
# of the process (/proc/PID/status) over a few seconds at its menu, in its
# window under a private Xvfb, and as long again while the simulator runs
# (a stand-in that sleeps first); each run printed and the medians of the
# runs (default 5). Goal: at most 10 wake-ups a second.
#   scripts/bench-idle.sh [RUNS] [PRESET] [SECONDS]
set -eu
cd "$(dirname "$0")/.."
runs=${1:-5}
preset=${2:-debug}
seconds=${3:-5}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target velmar velmar_scripted demo_season standin_sim \
  -j "${KV_JOBS:-4}" >/dev/null
build=$PWD/build/$preset
velmar=$build/dos/velmar/velmar
scripted=$build/dos/velmar/velmar_scripted

# velmar keeps its util folder's DOS path in a short buffer: a short folder.
work=$(mktemp -d /tmp/vi.XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
. scripts/xvfb-env.sh
start_private_xvfb "$work/display"

# A season whose first start (the simulator's path, the Busch answer) is
# done, so that the next start goes straight to the car set message; the
# simulator asleep for the measured time, then the stand-in's qualifying.
# A fresh one for each run: a run is stopped in the middle of a session.
new_season() {
  rm -rf "$work/r"
  "$build/tools/demo_season/demo_season" "$work/r" "$build/tools/standin_sim/standin_sim" >/dev/null
  printf '%s{ENTER}n ' "$work/r/sim/n2sim" >"$work/keys"
  (cd "$work/r/util" && "$scripted" "$work/keys" >/dev/null 2>&1) || true
  [ -s "$work/r/util/velmar.ini" ] || { echo "the season was not set up" >&2; exit 1; }

  mv "$work/r/sim/n2sim" "$work/r/sim/standin"
  printf '#!/bin/sh\nsleep %s\nexec "$(dirname "$0")/standin" "$@"\n' "$((seconds + 4))" \
    >"$work/r/sim/n2sim"
  chmod +x "$work/r/sim/n2sim"
  printf 'qualify 01 brenmoor racesave.bin speed 179.500 0:30.102 30102\n' >"$work/r/sim/standin.scr"
}

switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }

rate() { awk -v n="$1" -v s="$seconds" 'BEGIN {printf "%.1f", n / s}'; }
echo "run  at the menu in ${seconds} s (a second)  while the simulator runs (a second)"
: >"$work/menu"
: >"$work/sim"
for i in $(seq "$runs"); do
  new_season
  (cd "$work/r/util" && exec "$velmar") >/dev/null 2>&1 &
  app_pid=$!
  wid=$(timeout 10 xdotool search --sync --name '^Velmar$' | head -1)
  [ -n "$wid" ] || { echo "no window named Velmar" >&2; exit 1; }
  # The car set message, then the menu; a second for it to settle.
  sleep 1
  xdotool key space
  sleep 1
  before=$(switches "$app_pid")
  sleep "$seconds"
  menu=$(($(switches "$app_pid") - before))
  # The qualifying: its message, the parameters box, the pause of two
  # seconds and the window closed; then the simulator sleeps.
  xdotool type 1
  sleep 0.5
  xdotool key space
  sleep 0.5
  xdotool key Return
  sleep 3
  before=$(switches "$app_pid")
  sleep "$seconds"
  sim=$(($(switches "$app_pid") - before))
  printf '%3d  %18d (%s)  %26d (%s)\n' "$i" "$menu" "$(rate "$menu")" "$sim" "$(rate "$sim")"
  echo "$menu" >>"$work/menu"
  echo "$sim" >>"$work/sim"
  # The simulator velmar started, then velmar.
  children=$(cat /proc/"$app_pid"/task/*/children 2>/dev/null || true)
  for child in $children; do kill "$child" 2>/dev/null || true; done
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
done
median() { sort -n "$1" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
menu=$(median "$work/menu")
sim=$(median "$work/sim")
echo "median: $(rate "$menu") wake-ups a second at the menu ($menu in $seconds s)," \
  "$(rate "$sim") while the simulator runs ($sim in $seconds s); goal <= 10"
