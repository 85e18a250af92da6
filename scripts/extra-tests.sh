#!/bin/sh
# Tests beyond the two ctest runs, side by side: the fuzz smoke run and the
# Windows build under Wine (its unit tests and the window test of
# kaldora.exe). The fuzz run's output follows the Wine tests'.
set -eu
here=$(dirname "$0")
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$here/fuzz-smoke.sh" >"$log" 2>&1 &
fuzz=$!
status=0
"$here/wine-tests.sh" || status=$?
fuzz_status=0
wait "$fuzz" || fuzz_status=$?
cat "$log"
[ "$fuzz_status" = 0 ] || exit "$fuzz_status"
exit "$status"
