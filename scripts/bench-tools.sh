#!/bin/sh
# season_check on a 254-race season that the benchmark makes itself, beside
# the least the same work needs (tests/bench/tools_floor, plain POSIX
# calls): the check beside reading its files once, --build beside reading
# the CSV files and writing the same files (plainly, and as a crash-safe
# build must: staged, synced, renamed; the second is the fair floor once
# the build syncs what it stages), and --verify's wall time beside its CPU
# time. Medians of alternating runs (default 11); goals: both
# ratios within 1.5x, --verify's wall time within 2 ms of its CPU time.
#   scripts/bench-tools.sh [RUNS] [RACES]
# Built optimized, with the tests' targets, in build/bench-tools.
set -eu
cd "$(dirname "$0")/.."
runs=${1:-11}
races=${2:-254}
dir=build/bench-tools
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=ON >/dev/null
cmake --build "$dir" --target tools_bench -j "${KV_JOBS:-4}" >/dev/null
"$dir/tests/bench/tools_bench" --races "$races" --runs "$runs"
