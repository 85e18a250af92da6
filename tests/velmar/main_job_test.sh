#!/bin/sh
# The main job (scripts/main-job.sh) played headless through the demo
# season in a real folder: its path at velmar's longest and one longer, a
# fresh race, a race resumed after its qualifying, standings left after the
# race, and the end of the season; and velmar_scripted's transcript when its
# keys run out.
#   main_job_test.sh PROJECT_ROOT BUILD_DIR
set -eu
root=$1
build=$2
unset DISPLAY
work=$(mktemp -d /tmp/kvjob.XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}
job() {
  KV_BUILD_DIR=$build KV_DEMO_DIR=$1 "$root/scripts/main-job.sh" >"$work/out" 2>"$work/err"
}
expect_out() {
  grep -qF -- "$1" "$work/out" || fail "no \"$1\" in the job's output: $(cat "$work/out" "$work/err")"
}
# A session left by a player at the keyboard: velmar_scripted with these
# keys, the stand-in doing these runs.
play() {
  printf '%s' "$3" >"$work/keys"
  printf '%b' "$2" >"$1/sim/standin.scr"
  (cd "$1/util" && "$build/dos/velmar/velmar_scripted" "$work/keys" >"$work/play.out" 2>&1) ||
    fail "the player's session failed: $(cat "$work/play.out")"
}

# The demo folder whose path has exactly n characters.
demo_of_length() {
  pad=$(($1 - ${#work} - 1))
  name=$(printf '%*s' "$pad" '' | tr ' ' d)
  echo "$work/$name"
}

# One character too many for the simulator's folder (velmar's tightest
# limit in the demo's layout): refused before anything is made, with the
# way out.
long=$(demo_of_length 45)
if job "$long"; then fail "a demo path of 45 characters was not refused"; fi
grep -qF "$long/sim (49 characters; velmar takes at most 48)" "$work/err" ||
  fail "no length told: $(cat "$work/err")"
grep -qF "KV_DEMO_DIR=" "$work/err" || fail "no way out told: $(cat "$work/err")"
[ ! -e "$long" ] || fail "the refused job made $long"

# The longest path that velmar takes.
demo=$(demo_of_length 44)

# Race 1 from nothing: the transcript, then the standings.
job "$demo" || fail "race 1: $(cat "$work/out" "$work/err")"
expect_out "next is the qualifying"
expect_out "[Question !!]"
expect_out "   Qualification session was successful and results !"
expect_out "   key: y"
expect_out "Bye for now ! See you soon !"
expect_out "== $demo/util/01stand.stn"
expect_out "          Season standings after Race No 01"

# Race 2 qualified, "n" to the race, ESC: the next job races.
play "$demo" 'qualify 02 ostvale racesave.bin time 150.100 0:58.150 58150\n' ' 1 {ENTER}  n{ESC}'
[ -f "$demo/util/02qual_r.stn" ] || fail "race 2 was not qualified"
job "$demo" || fail "race 2 resumed: $(cat "$work/out" "$work/err")"
expect_out "next is the race (the qualifying is done)"
expect_out "   Race session was successful !"
expect_out "          Season standings after Race No 02"
# The stand-in qualified race 2 once (for the player) and raced it once.
[ "$(grep -c '^run qualify 02 ' "$demo/sim/standin.log")" = 1 ] &&
  [ "$(grep -c '^run race 02 ' "$demo/sim/standin.log")" = 1 ] ||
  fail "race 2 was not qualified and raced once each: $(grep '^run' "$demo/sim/standin.log")"

# Race 3 qualified and raced, "n" to the standings: the next job scores it.
play "$demo" 'qualify 03 carrow racesave.bin speed 166.900 0:33.402 33402\nrace 03 carrow racesave.bin 5\n' \
  ' 1 {ENTER}  y {ENTER}  n{ESC}'
job "$demo" || fail "race 3's standings: $(cat "$work/out" "$work/err")"
expect_out "next is the standings"
expect_out "   Standings were sucessfully generated and written to file:"
expect_out "          Season standings after Race No 03"

# The season is over: the job says how to start anew.
job "$demo" || fail "after the season: $(cat "$work/out" "$work/err")"
expect_out "The demo season is over"
expect_out "--new-season $demo/util"
# velmar_scripted alone, its keys running out at the Busch question: the
# transcript ends with the box that waited, and the status is 3.
other=$work/short
"$build/tools/demo_season/demo_season" "$other" "$build/tools/standin_sim/standin_sim" >/dev/null
printf '%s{ENTER}' "$other/sim/n2sim" >"$work/keys"
status=0
(cd "$other/util" && "$build/dos/velmar/velmar_scripted" "$work/keys" >"$work/out" 2>"$work/err") ||
  status=$?
[ "$status" = 3 ] || fail "velmar_scripted ended with $status, not 3"
tail -n 5 "$work/out" >"$work/tail"
printf '%s\n' "!! The key script ran out while this waited for a key:" "[Question !!!]" \
  "   Are you using Nascar 2 with Busch (BGNSEP) extension ?" \
  "   It's important to know, because formats of calendars are different" \
  "   Press 'y' if YES or 'n' if 'NOT'" | cmp -s - "$work/tail" ||
  fail "the waiting box is not the transcript's end: $(cat "$work/out")"
grep -qF "the key script ran out" "$work/err" || fail "no reason on stderr: $(cat "$work/err")"
echo "main job: all cases passed"
