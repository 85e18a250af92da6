#!/bin/sh
# One season, a Windows program under Wine and a native one: each is refused
# while the other holds the season's lock, and gets it once the other let
# go. The Windows side is season_check.exe and lock_holder.exe; the native
# side is lock_holder built here from the platform layer's own POSIX
# sources. Runs in the Wine prefix of the test run (WINEPREFIX).
#   wine_native_lock.sh SEASON_CHECK_EXE LOCK_HOLDER_EXE SOURCE_DIR
set -eu
season_check=$1
holder_exe=$2
src=$3
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kv-wine-lock.XXXXXX")
holder_pid=""
cleanup() {
  exec 3>&- 2>/dev/null || true
  if [ -n "$holder_pid" ]; then kill "$holder_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "wine_native_lock: $*" >&2
  exit 1
}

p=$src/platform
${CXX:-g++} -std=c++20 -I"$src" -o "$tmp/native_holder" "$src/tests/win/lock_holder.cpp" \
  "$p/dosfs_common.cpp" "$p/dosfs_stream.cpp" "$p/dosfs_memory.cpp" "$p/dosfs_posix.cpp" \
  "$p/folder_lock_common.cpp" "$p/folder_lock_posix.cpp"

mkdir "$tmp/util"
# Both sides name the folder by drive Z:, which is "/" under Wine and in
# the POSIX layer alike.
util="Z:$(printf '%s' "$tmp/util" | tr / '\\')"
lock="$util\\kaldora.lck"

# Starts `$@` holding the lock with its input from a FIFO that this script
# keeps open (fd 3), and waits until it says it took it.
hold() {
  rm -f "$tmp/in" "$tmp/out"
  mkfifo "$tmp/in"
  "$@" <"$tmp/in" >"$tmp/out" 2>&1 &
  holder_pid=$!
  exec 3>"$tmp/in"
  tries=0
  until grep -q taken "$tmp/out" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || fail "the holder did not take the lock: $(cat "$tmp/out")"
    kill -0 "$holder_pid" 2>/dev/null || fail "the holder ended: $(cat "$tmp/out")"
    sleep 0.1
  done
}
release() {
  exec 3>&-
  wait "$holder_pid" || fail "the holder failed: $(cat "$tmp/out")"
  holder_pid=""
}

# A native program holds the season: season_check.exe under Wine is refused
# and changes nothing; once it let go, season_check.exe takes the lock.
hold "$tmp/native_holder" hold "$lock" velmar
out=$(wine "$season_check" --undo "$util" 1 2>&1 | tr -d '\r' || true)
printf "%s\n" "$out" | grep -q "The season is in use by velmar" ||
  fail "season_check.exe under Wine was not refused by the native lock: $out"
out=$(wine "$holder_exe" try "$lock" kaldora 2>&1 | tr -d '\r' || true)
[ "$out" = "held by velmar" ] || fail "a Wine program took the native program's lock: $out"
release
out=$(wine "$season_check" --undo "$util" 1 2>&1 | tr -d '\r' || true)
printf "%s\n" "$out" | grep -q "in use" && fail "season_check.exe refused after the native lock went: $out"

# A program under Wine holds the season: the native program is refused, and
# takes the lock once the Windows program let go.
hold wine "$holder_exe" hold "$lock" kaldora
status=0
out=$("$tmp/native_holder" try "$lock" season_check) || status=$?
[ "$status" = 2 ] && [ "$out" = "held by kaldora" ] ||
  fail "the native program was not refused by the Wine program's lock ($status): $out"
release
out=$("$tmp/native_holder" try "$lock" season_check) ||
  fail "the native program could not take the lock after the Wine program: $out"
echo "wine_native_lock: each side refused while the other held the lock"
