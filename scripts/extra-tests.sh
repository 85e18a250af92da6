#!/bin/sh
# Tests beyond the two ctest runs: the fuzz smoke run and the Windows build
# under Wine (its unit tests and the window test of kaldora.exe) side by
# side, their lines mixed as they come; then clang-tidy over the sources
# (scripts/tidy.sh), which reads the debug build's compile commands (in
# ./run.sh test the debug lane has configured it by then).
set -eu
here=$(dirname "$0")
"$here/fuzz-smoke.sh" &
fuzz=$!
status=0
"$here/wine-tests.sh" || status=$?
fuzz_status=0
wait "$fuzz" || fuzz_status=$?
[ -f "$here/../build/debug/compile_commands.json" ] ||
  (cd "$here/.." && cmake --preset debug >/dev/null)
echo "== clang-tidy over the sources"
tidy_status=0
"$here/tidy.sh" || tidy_status=$?
[ "$fuzz_status" = 0 ] || exit "$fuzz_status"
[ "$tidy_status" = 0 ] || exit "$tidy_status"
exit "$status"
