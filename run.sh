#!/bin/sh
# Set-up and main job of the project.
#   ./run.sh        install what is missing, build, run the main job
#   ./run.sh test   the same, then build debug and sanitizer builds and run every test
#   ./run.sh kaldora  the Windows program's main job under Wine (scripts/kaldora-job.sh)
set -eu
cd "$(dirname "$0")"

mode=${1:-main}
case "$mode" in
  main | test) ;;
  kaldora) scripts/install-deps.sh packages.txt packages-kaldora.txt && exec scripts/kaldora-job.sh ;;
  *) echo "usage: ./run.sh [test | kaldora]" >&2; exit 2 ;;
esac

scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

build release
if [ "$mode" = main ]; then
  scripts/main-job.sh
  exit 0
fi

build debug
build asan
ctest --preset debug
ctest --preset asan
scripts/extra-tests.sh
