#!/bin/sh
# scripts/dos-job.sh headless in a scratch demo: race 1 through velmar,
# DOSBox and the DOS stand-in's .COM, with the standings of the same race
# played with the native stand-in. Exit 77 (skip) without DOSBox or nasm.
#
# dos_job_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=$2
for tool in dosbox nasm; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
demo=$(mktemp -d /tmp/kvd.XXXXXX) || exit 1
trap 'rm -rf "$demo"' EXIT
env -u DISPLAY KV_BUILD_DIR="$build" KV_DEMO_DIR="$demo" "$src/scripts/dos-job.sh" >"$demo/out" 2>&1 ||
  { echo "FAIL: dos-job.sh failed"; cat "$demo/out"; exit 1; }
grep -q '^== .*/01stand.stn$' "$demo/out" || { echo "FAIL: no standings shown"; cat "$demo/out"; exit 1; }
[ -s "$demo/sim/SAWARGS.TXT" ] || { echo "FAIL: the DOS stand-in did not run"; exit 1; }
for f in 01qual_r.stn 01race.stn 01stand.stn kaldora.pts; do
  cmp -s "$demo/util/$f" "$demo/.native/util/$f" || { echo "FAIL: $f differs from the native race's"; exit 1; }
done
echo "PASS"
