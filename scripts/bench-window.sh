#!/bin/sh
# The cost of velmar's window: time from starting the program to its first
# frame on the screen, and the program's peak resident memory, each run
# printed and the median of the runs (default 7). Under a private Xvfb;
# goals: first frame under 50 ms, peak RSS under 16 MB.
#   scripts/bench-window.sh [RUNS] [PRESET]
# The environment reaches the program: SDL_RENDER_DRIVER=opengl compares
# an accelerated renderer.
set -eu
cd "$(dirname "$0")/.."
runs=${1:-7}
preset=${2:-debug}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target window_bench_app -j "${KV_JOBS:-6}" >/dev/null
app=$PWD/build/$preset/tests/dos/window_bench_app

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
. scripts/xvfb-env.sh
start_private_xvfb "$work/display"

echo "run  first frame (ms)  peak RSS (MB)"
: >"$work/ms"
: >"$work/mb"
for i in $(seq "$runs"); do
  start=$(date +%s%N)
  (cd "$work" && timeout 30 "$app") >"$work/out"
  frame=$(sed -n 's/^first_frame_ns //p' "$work/out")
  rss=$(sed -n 's/^peak_rss_kb //p' "$work/out")
  ms=$(echo "$frame $start" | awk '{printf "%.1f", ($1 - $2) / 1e6}')
  mb=$(echo "$rss" | awk '{printf "%.1f", $1 / 1024}')
  printf '%3d  %17s  %13s\n' "$i" "$ms" "$mb"
  echo "$ms" >>"$work/ms"
  echo "$mb" >>"$work/mb"
done
median() { sort -n "$1" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "median: first frame $(median "$work/ms") ms (goal < 50), peak RSS $(median "$work/mb") MB (goal < 16)"
