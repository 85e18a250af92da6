#!/bin/sh
# Tests beyond the two ctest runs: the fuzz smoke run and the Windows build
# under Wine (its unit tests and the window test of kaldora.exe).
set -eu
"$(dirname "$0")/tidy.sh"
"$(dirname "$0")/fuzz-smoke.sh"
"$(dirname "$0")/wine-tests.sh"
