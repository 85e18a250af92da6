#!/bin/sh
# Tests beyond the two ctest runs: the Windows build under Wine (its unit
# tests and the window test of kaldora.exe).
set -eu
cd "$(dirname "$0")"
./wine-tests.sh
