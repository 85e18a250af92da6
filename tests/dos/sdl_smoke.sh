#!/bin/bash
# Smoke test of the window backend: its own Xvfb (display number by
# -displayfd), keys typed with xdotool, the window closed and opened again
# at the place where it was; the window resized (the page at the largest
# whole scale, black around it), Print Screen and Alt+Enter, none of which
# reaches the key reads. Exit 77 (skip) without Xvfb or xdotool.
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

# A screen on which the first window is 640 x 480 and one at scale 2 fits.
start_xvfb -screen 0 1400x1050x24

# The X and D-Bus libraries that SDL loads keep memory until the process
# ends, unloaded where the leak checker can no longer name them; our own
# code is leak-checked by the headless tests.
(cd "$work" && ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" exec timeout 60 "$app") >"$work/out" 2>"$work/err" &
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

# Twice the page and more: scale 2, centred, black borders.
pixel() {  # x y: the colour on the screen, relative to the window
  import -window root -crop "1x1+$((X + $1))+$((Y + $2))" -depth 8 txt:- 2>/dev/null | grep -o "#[0-9A-F]\{6\}"
}
# 1300 x 1000: scale 2 (1280 x 960) with borders of 10 and 20 pixels.
xdotool windowmove "$wid" 0 0 windowsize "$wid" 1300 1000
scaled() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [ "$WIDTH" = 1300 ] && [ "$(pixel $((10 + 2 * 21 + 1)) $((20 + 2 * 126 + 1)))" = '#55FFFF' ]
}
wait_for 50 scaled || fail "the page is not at scale 2 in the middle of 1300x1000 ($(geometry))"
[ "$(pixel $((10 + 2 * 21)) $((20 + 2 * 126)))" = '#55FFFF' ] || fail "the page does not start at 10,20"
[ "$(pixel 5 500)" = '#000000' ] || fail "the left border is not black"
[ "$(pixel 1295 500)" = '#000000' ] || fail "the right border is not black"
[ "$(pixel 650 990)" = '#000000' ] || fail "the bottom border is not black"

# Print Screen: the page as a PNG in the current folder, said on stdout and
# in the title.
xdotool key --delay 30 Print
wait_for 50 grep -q '^Screenshot saved: ' "$work/out" || fail "Print Screen saved nothing"
shot=$(sed -n 's/^Screenshot saved: //p' "$work/out")
[ "$shot" = "$(cd "$work" && pwd -P)/velm0001.png" ] || fail "the screenshot went to $shot"
[ "$(identify -format '%w %h' "$shot" 2>/dev/null)" = '640 480' ] || fail "the screenshot is no 640x480 image"
[ "$(convert "$shot" -crop '1x1+21+126' -depth 8 txt:- 2>/dev/null | grep -o "#[0-9A-F]\{6\}")" = '#55FFFF' ] ||
  fail "the screenshot does not hold the page"
xdotool search --name '^Velmar - Screenshot saved: ' >/dev/null || fail "the title does not say where"

# Alt+Enter twice: full screen and back. Without a window manager X does
# not change the window's size for it, so only the way back is seen: the
# window as it was, the page shown, no key read.
xdotool key --delay 30 alt+Return
sleep 0.3
xdotool key --delay 30 alt+Return
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 1300 ] && [ "$HEIGHT" = 1000 ] || fail "Alt+Enter twice left the window at $(geometry)"
wait_for 50 scaled || fail "the page is not shown after Alt+Enter twice"
xdotool windowsize "$wid" 640 480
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
[ "$(grep -v '^Screenshot saved: ' "$work/out")" = "$expected" ] || fail "the keys arrived wrong"
echo "PASS"
