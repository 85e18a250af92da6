#!/bin/sh
# clang-tidy over the program's sources (engine, platform, both front ends
# and the tools) with the checks of .clang-tidy: the naming rules, no
# mutable globals, the bug-prone and needlessly slow forms and no function
# over 100 lines. Fails on any finding. Reads the debug build's
# compile_commands.json (cmake --preset debug).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
if [ ! -f build/debug/compile_commands.json ]; then
  echo "tidy.sh: build/debug/compile_commands.json is missing; run cmake --preset debug" >&2
  exit 2
fi
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if run-clang-tidy -p build/debug -j "$jobs" -quiet "$root/(engine|platform|dos|win|tools)/" \
  >"$log" 2>&1; then
  echo "tidy.sh: no findings"
  exit 0
fi
# Without its colours, each finding once (a header's findings come once per
# file that includes it).
sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E 'warning:|error:' | sort -u || cat "$log"
echo "tidy.sh: clang-tidy found the problems above" >&2
exit 1
