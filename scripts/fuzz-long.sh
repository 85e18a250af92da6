#!/bin/sh
# Runs every fuzz target for a longer time, one after the other on one core:
# seconds per target as argument (default 600). Prints each target's
# executions a second (a measurement, not a test).
set -eu
exec "$(dirname "$0")/fuzz-smoke.sh" "${1:-600}"
