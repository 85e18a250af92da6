#!/bin/bash
# Smoke test of the window backend: its own Xvfb (display number by
# -displayfd), keys typed with xdotool, the window closed and opened again
# at the place where it was. Exit 77 (skip) without Xvfb or xdotool.
set -u
app=$1
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
. "$(dirname "$0")/../support/xvfb.sh"
fail() {
  echo "FAIL: $*"
  echo "--- program output:"; cat "$work/out" 2>/dev/null
  echo "--- program errors:"; cat "$work/err" 2>/dev/null
  exit 1
}

start_xvfb

# The X and D-Bus libraries that SDL loads keep memory until the process
# ends, unloaded where the leak checker can no longer name them; our own
# code is leak-checked by the headless tests.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" timeout 60 "$app" >"$work/out" 2>"$work/err" &
app_pid=$!
wait_for 150 grep -qx 'ready 1' "$work/out" || fail "the window did not open"
wid=$(timeout 10 xdotool search --sync --name '^Velmar$' | head -1)
[ -n "$wid" ] || fail "no window named Velmar"

# The page is on the screen: the highlighted menu item is light cyan.
geometry() { xdotool getwindowgeometry --shell "$wid" | tr '\n' ' '; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
shown() {
  import -window root -crop "1x1+$((X + 21))+$((Y + 126))" txt:- 2>/dev/null | grep -q 'srgb(85,255,255)'
}
wait_for 50 shown || fail "the menu item is not shown at $(geometry)"

xdotool type --delay 30 'aZ1'
xdotool key --delay 30 Return Up Down Left Right F1 F10 BackSpace Tab Home Delete
xdotool windowmove "$wid" 100 80
xdotool key --delay 30 q
wait_for 100 grep -qx 'ready 2' "$work/out" || fail "the window did not open again"
wid=$(timeout 10 xdotool search --sync --name '^Velmar$' | head -1)
[ -n "$wid" ] || fail "no window named Velmar after reopening"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$X" = 100 ] && [ "$Y" = 80 ] || fail "the window reopened at $X,$Y instead of 100,80"
wait_for 50 shown || fail "the menu item is not shown after reopening"
xdotool type --delay 30 'x'
xdotool key --delay 30 Escape
wait "$app_pid"
status=$?
app_pid=
[ "$status" = 0 ] || fail "the program ended with status $status"

expected='ready 1
key 97
key 90
key 49
key 13
key 0
key 72
key 0
key 80
key 0
key 75
key 0
key 77
key 0
key 59
key 0
key 68
key 8
key 9
key 0
key 71
key 0
key 83
key 113
closed
ready 2
key 120
key 27
closed'
[ "$(cat "$work/out")" = "$expected" ] || fail "the keys arrived wrong"
echo "PASS"
