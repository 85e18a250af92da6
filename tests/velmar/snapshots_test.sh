#!/bin/sh
# velmar_scripted --snapshots DIR: a folder that does not exist yet is made
# (with its parents) and gets the pictures; one that cannot be made is told
# with the reason and stops the run before anything starts.
#   snapshots_test.sh VELMAR_SCRIPTED
set -u
scripted=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL  $*"
  failures=$((failures + 1))
}
cd "$work"
: >keys
# The first start asks for the simulator; the empty script ends there
# (status 3), after the first picture.
status=0
env -u DISPLAY "$scripted" --snapshots new/deeper keys >out 2>err || status=$?
[ "$status" = 3 ] || fail "a new snapshot folder: status $status, not 3: $(cat err)"
[ -s new/deeper/0001.png ] || fail "a new snapshot folder: no new/deeper/0001.png"

mkdir season && : >afile
status=0
(cd season && env -u DISPLAY "$scripted" --snapshots ../afile/x ../keys >../out 2>../err) ||
  status=$?
[ "$status" = 2 ] || fail "a folder under a file: status $status, not 2"
grep -q '^velmar_scripted: cannot make the snapshot folder ../afile/x: ' err ||
  fail "a folder under a file: not told why: $(cat err)"
[ -z "$(ls -A season)" ] || fail "a folder under a file: the run went on: $(ls -A season)"

if [ "$failures" -ne 0 ]; then
  echo "snapshots_test: $failures check(s) failed" >&2
  exit 1
fi
echo "ok    velmar_scripted --snapshots: a new folder made, one that cannot be told"
