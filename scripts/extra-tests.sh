#!/bin/sh
# Tests beyond the two ctest runs, side by side: the fuzz smoke run and the
# Windows build under Wine (its unit tests and the window test of
# kaldora.exe). Their lines come as they are printed, mixed.
set -eu
here=$(dirname "$0")
"$here/fuzz-smoke.sh" &
fuzz=$!
status=0
"$here/wine-tests.sh" || status=$?
fuzz_status=0
wait "$fuzz" || fuzz_status=$?
[ "$fuzz_status" = 0 ] || exit "$fuzz_status"
exit "$status"
