#!/bin/sh
# Installs the Debian packages of the named sets that are missing, in one
# apt-get run: through apt-get when run as root or with sudo at hand,
# otherwise prints the command to run. Says one line per set that has
# something to install; apt's own output goes to build/logs/install-deps.log
# and its end is shown when it fails.
#   scripts/install-deps.sh [SET...]
# The set "main" is scripts/packages.txt (building and playing, the
# default); any other set NAME is scripts/packages-NAME.txt ("quick": the
# debug suite, "kaldora": the Windows program's main job, "dos": the DOS
# edition's job, "test": the whole test run and the packages). A line
# "@NAME" in a list takes in the set NAME.
set -eu
cd "$(dirname "$0")"
here=$PWD
log_dir=$here/../build/logs
[ $# -gt 0 ] || set -- main

list_of() {  # SET: the set's file
  case "$1" in
    main) echo packages.txt ;;
    *) echo "packages-$1.txt" ;;
  esac
}
# Every set with the sets it takes in, each once, in order.
sets=""
add_set() {
  case " $sets " in *" $1 "*) return 0 ;; esac
  list=$(list_of "$1")
  if [ ! -f "$list" ]; then
    echo "install-deps: no package set $1 (scripts/$list)" >&2
    exit 2
  fi
  for inner in $(sed -n 's/^@//p' "$list"); do add_set "$inner"; done
  sets="$sets $1"
}
for set in "$@"; do add_set "$set"; done

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
missing=""
lines=""
for set in $sets; do
  list=$(list_of "$set")
  here_missing=""
  for p in $(grep -v '^[#@]' "$list"); do
    case " $missing " in *" $p "*) continue ;; esac
    installed "$p" || here_missing="$here_missing $p"
  done
  [ -n "$here_missing" ] || continue
  missing="$missing$here_missing"
  lines="$lines== Installing from scripts/$list:$here_missing
"
done
[ -n "$missing" ] || exit 0

cmd="apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends$missing"
if [ "$(id -u)" = 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo="sudo"
else
  echo "Missing Debian packages. Please run as root:" >&2
  echo "  apt-get update && $cmd" >&2
  exit 1
fi
printf '%s' "$lines"
mkdir -p "$log_dir"
log=$log_dir/install-deps.log
export DEBIAN_FRONTEND=noninteractive
status=0
{
  # A failed update (no network) still lets apt install from what it knows.
  $sudo apt-get -o DPkg::Lock::Timeout=600 update || true
  $sudo env DEBIAN_FRONTEND=noninteractive $cmd
} >"$log" 2>&1 </dev/null || status=$?
if [ "$status" -ne 0 ]; then
  echo "install-deps: apt-get failed (status $status); the end of build/logs/install-deps.log:" >&2
  tail -n 20 "$log" >&2
  exit "$status"
fi
