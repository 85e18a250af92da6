#!/bin/sh
# Tests beyond the two ctest runs (the Windows build under Wine, window
# tests under Xvfb); each arrives with its front end.
set -eu
"$(dirname "$0")/fuzz-smoke.sh"
exit 0
