#!/bin/bash
# kaldora's start under a warm Wine, beside the least a Windows program
# needs: the time from starting kaldora.exe in a season's util folder to
# its first window on the screen, and the same for a trivial Win32 window
# built by the same toolchain with the same flags (-static -mwindows),
# alternating, each run printed and the medians (default 7 runs); then the
# system calls of one start of each (strace -f, and the opens that failed).
# Goal: kaldora within 1.3x of the trivial window.
# kaldora's first window is the box of the car set installed for the race,
# shown while the main window is still hidden (the main window itself comes
# up when the box is closed); so a third program is timed beside them:
# Wine's own least for such a first window, the same kind of box (task
# modal, information icon) after the common controls are set up as kaldora
# needs them. What kaldora takes above that box is its own code.
# Under a private Xvfb and a prefix of its own, with the Wine server kept
# up and Wine's desktop process too (a program that holds the desktop and
# shows nothing): otherwise the desktop is started again by some starts and
# not by others, some 100 ms more at random, on both sides.
#   scripts/bench-kaldora-start.sh [RUNS]
set -eu
cd "$(dirname "$0")/.."
runs=${1:-7}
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
holder=""
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  if [ -n "$holder" ]; then kill "$holder" 2>/dev/null || true; fi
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
# Wine's least for kaldora's first window: the common controls set up as
# kaldora sets them up, then the same kind of box.
cat >"$work/box.c" <<'EOF'
#include <windows.h>
#include <commctrl.h>
int WINAPI WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmd, int show) {
  (void)inst; (void)prev; (void)cmd; (void)show;
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  MessageBoxA(NULL, "The car set is installed.", "Trivial box",
              MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
  return 0;
}
EOF
# Keeps Wine's desktop process up between the starts.
cat >"$work/holder.c" <<'EOF'
#include <windows.h>
int WINAPI WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmd, int show) {
  (void)inst; (void)prev; (void)cmd; (void)show;
  GetDesktopWindow();
  Sleep(INFINITE);
  return 0;
}
EOF
build_exe() {
  x86_64-w64-mingw32-gcc-posix -O2 -static -mwindows -o "$work/$1.exe" "$work/$1.c" "${@:2}"
}
build_exe trivial
build_exe box -lcomctl32
build_exe holder

start_private_xvfb "$work/display"
# KV_BARE_X=1 measures the bare X server, without the empty resources.
[ -n "${KV_BARE_X:-}" ] || wine_x_resources
wine_prepare_prefix N
# A season whose first start is done: the main window comes up at once.
mkdir -p "$work/season"
ln -sfn "$work/season" "$WINEPREFIX/dosdevices/k:"
wine_keep_server
(cd "$work" && exec timeout 3600 wine "$work/holder.exe") >/dev/null 2>&1 &
holder=$!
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
# for the race that the start shows before it.
main="(Kaldora Project 1.0|Information !)"
# Warm: one start of each first.
run trivial "$work/trivial.exe" "Trivial window" >/dev/null
run box "$work/box.exe" "Trivial box" >/dev/null
run kaldora "$kaldora" "$main" >/dev/null
echo "run  trivial window (ms)  Wine's box (ms)  kaldora first window (ms)"
: >"$work/t"
: >"$work/b"
: >"$work/k"
for i in $(seq "$runs"); do
  t=$(run trivial "$work/trivial.exe" "Trivial window")
  b=$(run box "$work/box.exe" "Trivial box")
  k=$(run kaldora "$kaldora" "$main")
  printf '%3d  %20s  %15s  %25s\n' "$i" "$t" "$b" "$k"
  echo "$t" >>"$work/t"
  echo "$b" >>"$work/b"
  echo "$k" >>"$work/k"
done
median() { sort -n "$1" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
t=$(median "$work/t")
b=$(median "$work/b")
k=$(median "$work/k")
echo "median: trivial window $t ms, kaldora $k ms: $(ratio "$k" "$t")x (goal <= 1.3)"
echo "        Wine's box $b ms ($(ratio "$b" "$t")x the trivial window):" \
  "kaldora $(ratio "$k" "$b")x of it, $((k - b)) ms of its own"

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
calls box "$work/box.exe" "Trivial box"
calls kaldora "$kaldora" "$main"
if [ -n "${KV_KEEP_TRACES:-}" ]; then
  cp "$work/trivial.trace" "$work/box.trace" "$work/kaldora.trace" "$KV_KEEP_TRACES/"
fi
