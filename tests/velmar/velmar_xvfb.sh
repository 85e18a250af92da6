#!/bin/bash
# The real velmar in its window under its own Xvfb, played by xdotool
# through a whole race of a fresh demo season: the simulator's path and the
# Busch answer, qualification, race and standings with y answers. The season
# files must come out as velmar_scripted makes them from the same season and
# simulator script. Exit 77 (skip) without Xvfb, xdotool or ImageMagick.
#
# velmar_xvfb.sh VELMAR VELMAR_SCRIPTED DEMO_SEASON STANDIN_SIM SCREENSHOT
set -u
velmar=$1
scripted=$2
demo_season=$3
standin=$4
screenshot=$5
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# velmar keeps its util folder's DOS path in 66 bytes: a short folder.
work=$(mktemp -d /tmp/vx.XXXXXX)
rm -f "${screenshot%.png}-failed.png"
. "$(dirname "$0")/../support/xvfb.sh"
fail() {
  echo "FAIL: $*"
  if [ -n "$xvfb_pid" ]; then
    import -window root "${screenshot%.png}-failed.png" 2>/dev/null &&
      echo "screen at the failure: ${screenshot%.png}-failed.png"
  fi
  echo "--- velmar's output:"; cat -A "$work/out" 2>/dev/null
  echo "--- velmar's errors:"; cat "$work/err" 2>/dev/null
  echo "--- stand-in log:"; cat "$work/win/sim/standin.log" 2>/dev/null
  exit 1
}

# Two copies of the season: one for the window, one for velmar_scripted.
# The stand-in simulator plays race 1: qualify and save, race and save.
sim_script='qualify 01 brenmoor racesave.bin speed 179.500 0:30.102 30102
race 01 brenmoor racesave.bin 7
'
for copy in win ref; do
  "$demo_season" "$work/$copy" "$standin" >/dev/null || fail "demo_season failed"
  printf '%s' "$sim_script" >"$work/$copy/sim/standin.scr"
done
sim_path=$work/win/sim/n2sim

# A black root (-br): until velmar draws, its window shows nothing but black.
start_xvfb -br

# The screen's signature and its brightest value (0: all black).
screen_state() { import -window root -format '%# %[max]' info:- 2>/dev/null; }

# velmar presents its page only when it waits for a key (or in the pause
# before the simulator), so a screen that is not black and differs from the
# one before a key shows the program waiting for the next one. Across a run
# of the simulator the window goes away and comes back: black in between.
last_state=
new_screen() {
  local s
  s=$(screen_state)
  [ -n "$s" ] && [ "$s" != "$last_state" ] && [ "${s##* }" != 0 ] || return 1
  last_state=$s
}
# step <what> <xdotool command...>: the keys, then the next screen.
step() {
  local what=$1; shift
  xdotool "$@" || fail "xdotool $* failed"
  wait_for 150 new_screen || fail "no new screen after $what"
}
# sim_step <what> <file>: ENTER to the parameters box; velmar shows its menu
# through the two seconds' pause, closes its window and runs the simulator,
# which writes <file>; then a new window shows the session's end.
new_window() {
  local w
  w=$(xdotool search --name '^Velmar$' 2>/dev/null | head -1)
  [ -n "$w" ] && [ "$w" != "$wid" ] || return 1
  wid=$w
}
sim_step() {
  local what=$1 file=$2
  xdotool key Return || fail "xdotool key Return failed"
  wait_for 100 test -f "$file" || fail "the simulator did not write $file for $what"
  wait_for 100 new_window || fail "no new window after $what"
  wait_for 100 new_screen || fail "no new screen after $what"
}

# The X and D-Bus libraries that SDL loads keep memory until the process
# ends, unloaded where the leak checker can no longer name them; our own
# code is leak-checked by the headless tests.
(cd "$work/win/util" &&
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" exec timeout 50 "$velmar") \
  >"$work/out" 2>"$work/err" &
app_pid=$!
wid=$(timeout 10 xdotool search --sync --name '^Velmar$' | head -1)
[ -n "$wid" ] || fail "no window named Velmar"
# The first start asks for the simulator's path.
wait_for 100 new_screen || fail "the path box is not shown"

# One key a screen: keys typed ahead would make the screens of the steps
# run into each other.
for ((c = 0; c < ${#sim_path}; c++)); do
  step "the path's character $c" type "${sim_path:c:1}"
done
step "the path's ENTER" key Return
step "n to the Busch question" type n
step "the car set message" key space
step "1 in the menu" type 1
step "the qualifying box" key space
sim_step "the qualifying" "$work/win/sim/01qual.stn"
step "the end of the qualifying" key space
step "the grid" key space
step "y to the race" type y
step "the race box" key space
sim_step "the race" "$work/win/sim/01race.stn"
step "the end of the race" key space
step "the race results" key space
step "y to the standings" type y
import -window root "$screenshot" || fail "no screenshot"
step "the first page of standings" key space
step "the second page of standings" key space
xdotool key space || fail "xdotool key space failed"

# The last box closes the program.
wait_for 100 sh -c "! kill -0 $app_pid 2>/dev/null" || fail "velmar did not end"
wait "$app_pid"
status=$?
app_pid=
[ "$status" = 0 ] || fail "velmar ended with status $status"
good_bye=$(printf '\n\nBye for now ! See you soon !\nx')
[ "$(cat "$work/out"; printf x)" = "$good_bye" ] || fail "velmar's output is not the good-bye"

# The same season and script through velmar_scripted.
ref_keys="$work/ref/sim/n2sim{ENTER}n 1 {ENTER}  y {ENTER}  y   "
printf '%s' "$ref_keys" >"$work/keys.txt"
(cd "$work/ref/util" && exec timeout 30 "$scripted" "$work/keys.txt") >"$work/ref.out" 2>&1 ||
  fail "velmar_scripted failed: $(cat "$work/ref.out")"

util=$work/win/util
# The season file: race 2 next (the race plus 0x2A), "n" to the Busch
# question, and the typed host path as its DOS path, lower-cased.
dos_path=$(printf 'z:%s' "$sim_path" | tr '/A-Z' '\\a-z')
expected_ini=$(printf ",n\\$(printf %03o ${#dos_path})%sx" "$dos_path")
[ "$(cat "$util/velmar.ini"; printf x)" = "$expected_ini" ] ||
  fail "velmar.ini is not as expected: $(od -An -c "$util/velmar.ini")"
for f in 01qual_r.stn 01race.stn 01stand.stn kaldora.pts; do
  [ -s "$util/$f" ] || fail "$f was not written"
done
for f in 01qual_r.stn 01race.stn 01stand.stn kaldora.pts; do
  cmp -s "$util/$f" "$work/ref/util/$f" || fail "$f differs from velmar_scripted's"
done
echo "PASS"
