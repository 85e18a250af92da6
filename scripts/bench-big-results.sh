#!/bin/bash
# velmar's memory for a huge race results file: a demo season played
# through one race by velmar_scripted, with a simulator that saves its race
# results and then makes the file 1 GiB long (sparse: its results, then
# zeros). Prints the peak resident memory and the time (/usr/bin/time),
# and checks that the archived report holds every byte of the file.
# Goal: peak under 64 MB.
#   scripts/bench-big-results.sh [PRESET] [SIZE]   (SIZE for truncate, 1G)
set -eu
cd "$(dirname "$0")/.."
preset=${1:-debug}
size=${2:-1G}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target velmar_scripted demo_season standin_sim \
  -j "${KV_JOBS:-4}" >/dev/null
build=$PWD/build/$preset

# velmar keeps its util folder's DOS path in a short buffer: a short folder.
work=$(mktemp -d /tmp/vb.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM
"$build/tools/demo_season/demo_season" "$work/s" "$build/tools/standin_sim/standin_sim" >/dev/null
sim=$work/s/sim
mv "$sim/n2sim" "$sim/standin"
cat >"$sim/n2sim" <<EOF
#!/bin/sh
"\$(dirname "\$0")/standin" "\$@" || exit
if [ -f "$sim/01race.stn" ]; then truncate -s $size "$sim/01race.stn"; fi
EOF
chmod +x "$sim/n2sim"
printf 'qualify 01 brenmoor racesave.bin speed 179.500 0:30.102 30102\nrace 01 brenmoor racesave.bin 7\n' \
  >"$sim/standin.scr"
printf '%s{ENTER}n 1 {ENTER}  y {ENTER}  y   ' "$sim/n2sim" >"$work/keys"

(cd "$work/s/util" && /usr/bin/time -f '%M %e' -o "$work/time" \
  "$build/dos/velmar/velmar_scripted" "$work/keys" >/dev/null 2>"$work/err") || {
  echo "velmar_scripted failed:" >&2
  cat "$work/err" >&2
  exit 1
}
read -r kb seconds <"$work/time"
report=$work/s/util/01race.stn
whole=no
if [ -f "$report" ]; then
  # The report is a header of two lines (the second ends in LF CR), then
  # the simulator's file byte for byte.
  header=$(head -c 4096 "$report" | awk -v RS='\n\r' 'NR == 1 {print length($0) + 2; exit}')
  if cmp -s <(tail -c +"$((header + 1))" "$report") "$sim/01race.stn"; then whole=yes; fi
fi
[ -s "$work/s/util/01stand.stn" ] && standings=yes || standings=no
echo "results file: $(stat -c %s "$sim/01race.stn") bytes"
echo "archived whole: $whole; standings written: $standings"
echo "peak memory: $(awk -v k="$kb" 'BEGIN {printf "%.1f", k / 1024}') MB (goal < 64), time: $seconds s"
