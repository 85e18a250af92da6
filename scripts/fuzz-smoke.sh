#!/bin/sh
# Builds the fuzz preset (clang, libFuzzer, ASan and UBSan), replays every
# target's seed corpus and runs each target for a short fixed number of
# runs. With a number of seconds as argument, runs each target that long
# instead (scripts/fuzz-long.sh).
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-}
cmake --preset fuzz >/dev/null
echo "== building fuzz"
jobs=${KV_JOBS:-$(nproc)}
cmake --build --preset fuzz -j "$jobs" -- -l "${KV_LOAD_LIMIT:-$((2 * $(nproc)))}"
bin=$PWD/build/fuzz/tests/fuzz
corpus=$PWD/tests/fuzz/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
dict_of() {
  case "$1" in
    fuzz_race_line | fuzz_calendar | fuzz_season_check) echo "-dict=$PWD/tests/fuzz/calendar.dict" ;;
    fuzz_race_results | fuzz_points_file | fuzz_history | fuzz_velmar_reports | fuzz_results_view)
      echo "-dict=$PWD/tests/fuzz/standings.dict"
      ;;
    fuzz_qual_export | fuzz_real_qual) echo "-dict=$PWD/tests/fuzz/qualifying.dict" ;;
  esac
}
for dir in "$corpus"/*; do
  t=$(basename "$dir")
  mkdir -p "$work/$t"
  if [ -n "$seconds" ]; then
    limit="-max_total_time=$seconds"
  else
    limit="-runs=300"
  fi
  # The targets change the current directory: every path is absolute. New
  # inputs go to the scratch folder, never into the seed corpus.
  # shellcheck disable=SC2046
  if ! "$bin/$t" $limit $(dict_of "$t") -artifact_prefix="$work/" "$work/$t" "$dir" \
    >"$work/$t.log" 2>&1; then
    tail -40 "$work/$t.log" >&2
    mkdir -p build/fuzz/artifacts
    cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* build/fuzz/artifacts/ 2>/dev/null || true
    echo "fuzz target $t failed (inputs kept in build/fuzz/artifacts)" >&2
    exit 1
  fi
  done_line=$(grep -E '^Done' "$work/$t.log" || echo done)
  if [ -n "$seconds" ]; then
    # "Done 123456 runs in 60 second(s)": the executions a second on one core.
    echo "$done_line" | awk -v t="$t" '{ if ($5 > 0) printf "fuzz %s: %d runs in %d s, %d exec/s\n", t, $2, $5, $2 / $5; else print "fuzz " t ": " $0 }'
  else
    echo "fuzz $t: $done_line"
  fi
done
