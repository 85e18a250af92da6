#!/bin/bash
# A whole race of the demo season (qualifying, race, standings) through
# velmar_scripted, the real DOSBox (headless) and the DOS stand-in, against
# the same race played with the native stand-in. The native run comes
# first: its simulator is a wrapper that keeps what the native stand-in
# saved in each run; the DOS stand-in then puts those files in place, run
# by run, and notes what it saw. The DOS run must show what the native run
# showed, leave the same grid, archive and standings byte for byte, and its
# stand-in must have seen the race's race.cfg, car set and parameters.
# Exit 77 (skip) without DOSBox or the DOS stand-in.
#
# dosbox_race_test.sh VELMAR_SCRIPTED DEMO_SEASON STANDIN_SIM STANDIN_DOS_DIR
set -u
scripted=$1
demo_season=$2
standin=$3
dos_dir=$4
command -v dosbox >/dev/null ||
  { echo "SKIP: dosbox is not installed (scripts/install-deps.sh test installs it)"; exit 77; }
[ -f "$dos_dir/STANDIN.EXE" ] ||
  { echo "SKIP: the DOS stand-in was not built (nasm is missing)"; exit 77; }

# velmar keeps its paths in DOS-sized buffers: a short folder.
work=$(mktemp -d /tmp/vd.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  for f in ref.out dos.out; do echo "--- $f:"; cat "$work/$f" 2>/dev/null; done
  exit 1
}
# DOSBox headless, and its default configuration written into a home of
# the test's own.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=$work/home
mkdir -p "$HOME" "$work/saved"
for copy in ref dos; do
  "$demo_season" "$work/$copy" "$standin" >/dev/null || fail "demo_season failed"
done
printf 'qualify 01 brenmoor racesave.bin speed 179.500 0:30.102 30102\nrace 01 brenmoor racesave.bin 7\n' \
  >"$work/ref/sim/standin.scr"
mv "$work/ref/sim/n2sim" "$work/ref/sim/n2real"
{
  echo '#!/bin/sh'
  echo './n2real "$@"'
  echo 'status=$?'
  echo "run=$work/saved/\$(( \$(ls $work/saved | wc -l) + 1 ))"
  echo 'mkdir "$run"'
  echo 'for f in 01qual.stn 01race.stn tracks/brenmoor/racesave.bin; do'
  echo '  if [ -f "$f" ]; then cp "$f" "$run/"; fi'
  echo 'done'
  echo 'exit $status'
} >"$work/ref/sim/n2sim"
chmod +x "$work/ref/sim/n2sim"

# The player: the simulator's path, n to the Busch question, then the
# qualifying with the parameters "-x foo", the race with "-r", the
# standings.
play() {  # COPY SIMULATOR
  printf '%s{ENTER}n 1 -x foo{ENTER}  y -r{ENTER}  y   ' "$2" >"$work/$1.keys"
  (cd "$work/$1/util" && exec timeout 60 "$scripted" "$work/$1.keys") >"$work/$1.out" 2>&1 ||
    fail "velmar_scripted failed in the $1 season"
}
play ref "$work/ref/sim/n2sim"
[ -f "$work/saved/2/01race.stn" ] || fail "the native stand-in did not race"

dos=$work/dos/sim
rm "$dos/n2sim"
cp "$dos_dir/STANDIN.EXE" "$dos_dir/N2.BAT" "$dos/"
mkdir -p "$dos/play"
cp -r "$work/saved/1" "$work/saved/2" "$dos/play/"
printf 'PLAY\\1\\01QUAL.STN 01QUAL.STN PLAY\\1\\RACESAVE.BIN TRACKS\\BRENMOOR\\RACESAVE.BIN\r\nPLAY\\2\\01RACE.STN 01RACE.STN\r\n' \
  >"$dos/DOSPLAN.TXT"
play dos "$dos/N2.BAT"

# What velmar showed, but for the simulator's path typed at the start and
# the lines that DOSBox itself prints.
sed "s|$work/dos/sim/N2.BAT|SIM|g" "$work/dos.out" |
  grep -v -E '^(ALSA|DOSBox version|Copyright|---$|CONFIG|Writing it|Your fullscreen|Please edit|MIDI|SHELL)' \
    >"$work/dos.shown"
sed "s|$work/ref/sim/n2sim|SIM|g" "$work/ref.out" >"$work/ref.shown"
cmp -s "$work/ref.shown" "$work/dos.shown" ||
  fail "velmar showed otherwise: $(diff "$work/ref.shown" "$work/dos.shown" | head -20)"
for f in 01qual_r.stn 01race.stn 01stand.stn kaldora.pts; do
  [ -s "$work/dos/util/$f" ] || fail "$f was not written"
  cmp -s "$work/ref/util/$f" "$work/dos/util/$f" || fail "$f differs from the native run's"
done
# The grid in the saved game, and race.cfg put back after each run.
cmp -s "$work/ref/sim/tracks/brenmoor/racesave.bin" "$dos/tracks/brenmoor/RACESAVE.BIN" ||
  fail "the saved game's grid differs from the native run's"
cmp -s "$work/ref/sim/race.cfg" "$dos/race.cfg" || fail "race.cfg was not put back"
for f in kaldora.jnl kaldora.str; do
  [ ! -e "$work/dos/util/$f" ] || fail "$f was left behind"
done

# What the DOS stand-in saw: the parameters as typed, race.cfg's patched
# bytes as the native stand-in saw them, the race's car set.
[ "$(cat "$dos/SAWARGS.TXT"; printf x)" = "$(printf ' -x foo\r\n -r\r\nx')" ] ||
  fail "the DOS stand-in saw the parameters $(od -c "$dos/SAWARGS.TXT")"
native_cfg=$(sed -n 's/^racecfg //p' "$work/ref/sim/standin.log" | tr -d '\n')
[ -n "$native_cfg" ] || fail "the native stand-in logged no race.cfg"
[ "$(od -An -v -tx1 "$dos/SAWCFG.BIN" | tr -d ' \n')" = "$native_cfg" ] ||
  fail "the DOS stand-in saw another race.cfg than the native one"
cmp -s <(cat "$work/ref/sim/cars/kaldora.lst" "$work/ref/sim/cars/kaldora.lst") "$dos/SAWLST.BIN" ||
  fail "the DOS stand-in saw another car set"
echo "PASS"
