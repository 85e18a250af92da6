#!/bin/bash
# kaldora's start under a warm Wine, beside the least a Windows program
# needs: the time from starting kaldora.exe in a season's util folder to
# its main window (or the box that the start shows over it), and the same for a trivial Win32 window built by the
# same toolchain, alternating, each run printed and the medians (default 5
# runs); then the system calls of one start of each (strace -f -c, and the
# opens that failed). Under a private Xvfb and a prefix of its own, with
# the Wine server kept up. Goal: kaldora within 1.3x of the trivial window.
#   scripts/bench-kaldora-start.sh [RUNS]
set -eu
cd "$(dirname "$0")/.."
runs=${1:-5}
root=$PWD
build=$root/build/win
cmake --preset win >/dev/null
cmake --build --preset win --target kaldora demo_season standin_sim -j "${KV_JOBS:-4}" >/dev/null

work=$(mktemp -d /tmp/kb.XXXXXX)
export WINEPREFIX="$build/bench-prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
. scripts/xvfb-env.sh
. scripts/wine-env.sh
xvfb_pid=""
app=""
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then
    wineserver -k 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The yardstick: a window and its message loop, nothing else.
cat >"$work/trivial.c" <<'EOF'
#include <windows.h>
static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(w, m, wp, lp);
}
int WINAPI WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmd, int show) {
  (void)prev; (void)cmd;
  WNDCLASSA c = {0};
  c.lpfnWndProc = Proc;
  c.hInstance = inst;
  c.lpszClassName = "Trivial";
  c.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  RegisterClassA(&c);
  HWND w = CreateWindowA("Trivial", "Trivial window", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0, 0,
                         inst, 0);
  ShowWindow(w, show);
  MSG m;
  while (GetMessageA(&m, 0, 0, 0) > 0) DispatchMessageA(&m);
  return 0;
}
EOF
x86_64-w64-mingw32-gcc-posix -O2 -static -mwindows -o "$work/trivial.exe" "$work/trivial.c"

start_private_xvfb "$work/display"
# KV_BARE_X=1 measures the bare X server, without the empty resources.
[ -n "${KV_BARE_X:-}" ] || wine_x_resources
wine_prepare_prefix N
# A season whose first start is done: the main window comes up at once.
mkdir -p "$work/season"
ln -sfn "$work/season" "$WINEPREFIX/dosdevices/k:"
wine_keep_server
timeout 60 wine "$build/tools/demo_season/demo_season.exe" 'K:\' \
  "Z:$build/tools/standin_sim/standin_sim.exe" >/dev/null
mv "$work/season/sim/n2sim" "$work/season/sim/n2sim.exe"
printf '\053\001\020K:\\sim\\n2sim.exe' >"$work/season/util/kaldora.ini"

now_ns() { date +%s%N; }
# run NAME EXE CAPTION: milliseconds from the start to a visible window of
# that caption.
run() {
  local start ms
  start=$(now_ns)
  (cd "$work/season/util" && exec timeout 30 wine "$2") >/dev/null 2>&1 &
  app=$!
  for _ in $(seq 3000); do
    if xdotool search --onlyvisible --name "^$3\$" >/dev/null 2>&1; then break; fi
  done
  ms=$(( ($(now_ns) - start) / 1000000 ))
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
  echo "$ms"
}

kaldora=$build/win/kaldora.exe
# Its first window: the main window, or the box of the car set installed
# for the race that the start shows over it.
main="(Kaldora Project 1.0|Information !)"
# Warm: one start of each first.
run trivial "$work/trivial.exe" "Trivial window" >/dev/null
run kaldora "$kaldora" "$main" >/dev/null
echo "run  trivial window (ms)  kaldora main window (ms)"
: >"$work/t"
: >"$work/k"
for i in $(seq "$runs"); do
  t=$(run trivial "$work/trivial.exe" "Trivial window")
  k=$(run kaldora "$kaldora" "$main")
  printf '%3d  %20s  %24s\n' "$i" "$t" "$k"
  echo "$t" >>"$work/t"
  echo "$k" >>"$work/k"
done
median() { sort -n "$1" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
t=$(median "$work/t")
k=$(median "$work/k")
echo "median: trivial window $t ms, kaldora $k ms: $(awk -v k="$k" -v t="$t" \
  'BEGIN {printf "%.2f", k / t}')x (goal <= 1.3)"

# calls NAME EXE CAPTION: the system calls of one start to the window.
calls() {
  local tracer
  (cd "$work/season/util" && exec strace -f -qq -o "$work/$1.trace" timeout 30 wine "$2") \
    >/dev/null 2>&1 &
  tracer=$!
  for _ in $(seq 3000); do
    if xdotool search --onlyvisible --name "^$3\$" >/dev/null 2>&1; then break; fi
  done
  # The program under timeout under strace: its timeout ends it.
  for child in $(cat /proc/"$tracer"/task/*/children 2>/dev/null); do
    kill "$child" 2>/dev/null || true
  done
  wait "$tracer" 2>/dev/null || true
  local total failed
  total=$(grep -cv -e '^[0-9]* *+++' -e '^[0-9]* *---' -e 'resumed>' "$work/$1.trace" || true)
  failed=$(grep -E 'open(at)?\(' "$work/$1.trace" | grep -c ' = -1 ' || true)
  printf '%-8s %7d system calls, %5d failed opens\n' "$1" "$total" "$failed"
}
calls trivial "$work/trivial.exe" "Trivial window"
calls kaldora "$kaldora" "$main"
if [ -n "${KV_KEEP_TRACES:-}" ]; then
  cp "$work/trivial.trace" "$work/kaldora.trace" "$KV_KEEP_TRACES/"
fi
