#!/bin/sh
# Runs every fuzz target for a longer time: seconds per target as argument
# (default 600).
set -eu
exec "$(dirname "$0")/fuzz-smoke.sh" "${1:-600}"
