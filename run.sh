#!/bin/sh
# Set-up and main job of the project. Each command installs the Debian
# packages it needs (scripts/install-deps.sh, the sets in scripts/).
#   ./run.sh             install what building and playing needs, build what
#                        the main job runs, run the main job
#   ./run.sh test        the same (the main job plays a race headless, in a
#                        scratch season), then every test, the packages built
#                        and checked with lintian, the first commands on a
#                        fresh Debian (scripts/fresh-machine.sh) and a check
#                        that the run left nothing behind
#   ./run.sh test quick  the same with the debug suite only (small machines)
#   ./run.sh kaldora     the Windows program's main job under Wine
#                        (scripts/kaldora-job.sh)
#   ./run.sh dos         the main job with the simulator's DOS edition in
#                        DOSBox (scripts/dos-job.sh)
# Builds use every core (and ccache when it is installed). The test run
# builds its presets side by side; each one's whole output is kept in
# build/logs/, its progress lines are shown as they come.
set -eu
cd "$(dirname "$0")"
root=$PWD

usage() {
  echo "usage: ./run.sh [test [quick] | kaldora | dos]" >&2
  exit 2
}
mode=${1:-main}
variant=${2:-full}
case "$mode" in
  main) [ $# -le 1 ] || usage ;;
  test)
    [ $# -le 2 ] || usage
    case "$variant" in full | quick) ;; *) usage ;; esac
    ;;
  kaldora)
    [ $# -le 1 ] || usage
    scripts/install-deps.sh main kaldora
    exec scripts/kaldora-job.sh
    ;;
  dos)
    [ $# -le 1 ] || usage
    scripts/install-deps.sh main dos
    exec scripts/dos-job.sh
    ;;
  *) usage ;;
esac

started=$(date +%s)
step() { echo "== [$(($(date +%s) - started))s] $*"; }

logs=$root/build/logs
if [ "$mode" = main ]; then
  scripts/install-deps.sh main
else
  mkdir -p "$logs"
  rm -f "$logs"/*.log "$logs"/*.status "$logs"/*.txt
  if [ "$variant" = full ]; then
    scripts/install-deps.sh main test
  else
    scripts/install-deps.sh main quick
  fi
fi

jobs=$(nproc 2>/dev/null || echo 2)
# Every build may start as many compilers as there are cores; builds side
# by side hold back while the load is above twice that.
export KV_JOBS="$jobs" KV_LOAD_LIMIT=$((2 * jobs))
# CMake takes the compiler launchers from the environment when it first
# configures a build folder.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
build() {  # PRESET [JOBS]
  step "building $1"
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "${2:-$jobs}" -- -l "$KV_LOAD_LIMIT"
}
suite() {  # PRESET [JOBS]: build, then its ctest preset
  build "$@" && step "testing $1" && ctest --preset "$1" -j "$jobs"
}

if [ "$mode" = main ]; then
  # Only what the main job runs; the test run builds the whole preset.
  step "building release (the main job's programs)"
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" \
    --target velmar velmar_scripted demo_season standin_sim season_check -- -l "$KV_LOAD_LIMIT"
  scripts/main-job.sh
  exit 0
fi

# What the run leaves behind is checked at its end against what was there
# at its start; its processes carry KV_RUN_ID, so that those still running
# at the end are told apart from anyone else's.
KV_RUN_ID="$$.$started" KV_WINE_PREFIXES=$logs/wine-prefixes.txt
export KV_RUN_ID KV_WINE_PREFIXES
: >"$KV_WINE_PREFIXES"
scripts/leftovers.sh before "$logs/leftovers.before"

# A lane: a phase run in the background, its output in build/logs/NAME.log
# and its progress lines shown with its name.
lanes=""
lane() {  # NAME COMMAND...
  name=$1
  shift
  lanes="$lanes $name"
  step "$name: started (log: build/logs/$name.log)"
  (
    {
      status=0
      "$@" || status=$?
      echo "$status" >"$logs/$name.status"
    } 2>&1 |
      tee "$logs/$name.log" |
      grep --line-buffered -E '^(== |wine-tests:|wine-gui-test:|fuzz |tidy.sh:|FAIL|package-check:|fresh-machine:|[0-9]+% tests passed|Total Test time)' |
      sed -u "s/^/[$name] /"
  ) &
}
passed=0
failed=0
finish() {  # waits for every lane and tells how each ended
  wait
  for name in $lanes; do
    if [ "$(cat "$logs/$name.status" 2>/dev/null || echo 1)" = 0 ]; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "== $name failed; the end of build/logs/$name.log:"
      tail -n 60 "$logs/$name.log"
    fi
  done
  lanes=""
}

# The README's valgrind command, after the debug build.
valgrind_run() {
  step "the end-to-end tests under valgrind"
  valgrind --error-exitcode=1 --leak-check=full --trace-children=no \
    build/debug/tests/engine/engine_tests \
    --gtest_filter='RunQualifyingSession*:RunRaceSession*:SessionRunners*:FaultInjection.TheQualifying*'
}

# The first commands on a fresh Debian, the Windows build with its Wine
# prefixes and the fuzz build, and the sanitizer build, take longest: they
# start at once, beside the main job's release build, each build with half
# the cores (the memory of some 2 x cores compilers at most); the debug
# suite follows the release build.
half=$(((jobs + 1) / 2))
release=$jobs
if [ "$variant" = full ]; then
  export KV_JOBS="$half"
  release=$half
  lane fresh scripts/fresh-machine.sh
  lane extra scripts/extra-tests.sh
  lane asan suite asan "$half"
fi
# A failure is counted and the lanes are waited for, never left behind.
if build release "$release"; then
  step "the main job, headless, in a scratch demo season"
  demo=$(mktemp -d /tmp/kv-demo.XXXXXX)
  if env -u DISPLAY KV_DEMO_DIR="$demo" scripts/main-job.sh; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
  rm -rf "$demo"
else
  failed=$((failed + 1))
fi

if [ "$variant" = full ]; then
  debug_lane() { suite debug "$half" && valgrind_run; }
  lane debug debug_lane
  finish
  step "the packages"
  if scripts/package-check.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
else
  lane debug suite debug
  finish
fi

step "what the run left behind"
if scripts/leftovers.sh after "$logs/leftovers.before"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
fi

step "done"
echo "phases: $passed passed, $failed failed"
[ "$failed" = 0 ]
