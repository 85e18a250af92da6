#!/bin/bash
# The time that running the simulator through DOSBox adds to a session
# beyond DOSBox's own start. Three timings, each the median of RUNS runs,
# headless (SDL's dummy drivers):
#   dosbox   DOSBox alone running the DOS stand-in with the command line
#            that velmar forms (its own start, the program, its end)
#   native   a qualifying session in velmar_scripted with the native
#            stand-in (velmar's own work around the simulator)
#   bridge   the same session with the DOS stand-in through DOSBox
# The bridge's own part is bridge - native - dosbox (the goal: 0.3 s at
# most). Nothing fails on a slow machine: the figures are printed.
#   scripts/bench-dosbox.sh [BUILD_DIR] [RUNS]   (build/release, 7)
set -eu
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build/release}" && pwd)
runs=${2:-7}
command -v dosbox >/dev/null || { echo "bench-dosbox: dosbox is not installed" >&2; exit 1; }
[ -f "$bin/tools/standin_dos/STANDIN.COM" ] ||
  { echo "bench-dosbox: $bin has no DOS stand-in (nasm missing at its build)" >&2; exit 1; }
work=$(mktemp -d /tmp/kvb.XXXXXX)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=$work/home
mkdir -p "$HOME"

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# A fresh season in $work/s with SIMULATOR (native or dos).
season() {
  rm -rf "$work/s"
  "$bin/tools/demo_season/demo_season" "$work/s" "$bin/tools/standin_sim/standin_sim" >/dev/null
  if [ "$1" = dos ]; then
    rm "$work/s/sim/n2sim"
    cp "$bin/tools/standin_dos/STANDIN.COM" "$work/s/sim/"
    : >"$work/s/sim/DOSPLAN.TXT"
  else
    printf 'qualify 01 brenmoor racesave.bin speed 179.500 0:30.102 30102\n' >"$work/s/sim/standin.scr"
  fi
}
# One qualifying session: the first start's answers, 1, the box, no
# parameters, and the keys run out after it.
session() {  # SIMULATOR-FILE
  printf '%s{ENTER}n 1 {ENTER} ' "$work/s/sim/$1" >"$work/keys"
  local t0 t1
  t0=$(now)
  (cd "$work/s/util" && "$bin/dos/velmar/velmar_scripted" "$work/keys" >/dev/null 2>&1) || true
  t1=$(now)
  awk "BEGIN { print $t1 - $t0 }"
}

for ((i = 0; i < runs; i++)); do
  season dos
  t0=$(now)
  (cd "$work/s/sim" && dosbox -noautoexec -c "mount C \"$work/s\"" -c C: -c 'cd \SIM' \
    -c STANDIN.COM -c exit >/dev/null 2>&1)
  t1=$(now)
  awk "BEGIN { print $t1 - $t0 }" >>"$work/dosbox.t"
  [ -f "$work/s/sim/SAWARGS.TXT" ] || { echo "bench-dosbox: DOSBox did not run the stand-in" >&2; exit 1; }
  season native
  session n2sim >>"$work/native.t"
  season dos
  session STANDIN.COM >>"$work/bridge.t"
  [ -f "$work/s/sim/SAWARGS.TXT" ] || { echo "bench-dosbox: velmar did not run DOSBox" >&2; exit 1; }
done
dosbox_t=$(median <"$work/dosbox.t")
native_t=$(median <"$work/native.t")
bridge_t=$(median <"$work/bridge.t")
printf 'DOSBox alone, running the DOS stand-in:   %.3f s\n' "$dosbox_t"
printf 'qualifying session, native stand-in:      %.3f s\n' "$native_t"
printf 'qualifying session, DOS stand-in, DOSBox: %.3f s\n' "$bridge_t"
printf 'added by the bridge beyond DOSBox:        %.3f s (goal: at most 0.300 s; median of %d runs)\n' \
  "$(awk "BEGIN { print $bridge_t - $native_t - $dosbox_t }")" "$runs"
