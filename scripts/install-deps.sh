#!/bin/sh
# Installs the Debian packages of the named sets that are missing, in one
# apt-get run: through apt-get when run as root or with sudo at hand,
# otherwise prints the command to run.
#   scripts/install-deps.sh [SET...]
# The set "main" is scripts/packages.txt (building and playing, the
# default); any other set NAME is scripts/packages-NAME.txt ("test": the
# tests and the packages, "kaldora": the Windows program's main job). A
# list may also be named by its file name in scripts/.
set -eu
cd "$(dirname "$0")"
[ $# -gt 0 ] || set -- main
wanted=""
for set in "$@"; do
  case "$set" in
    main) list=packages.txt ;;
    *.txt) list=$set ;;
    *) list=packages-$set.txt ;;
  esac
  if [ ! -f "$list" ]; then
    echo "install-deps: no package set $set (scripts/$list)" >&2
    exit 2
  fi
  wanted="$wanted $(grep -v '^#' "$list")"
done
missing=""
for p in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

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
echo "== Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq || true
$sudo env DEBIAN_FRONTEND=noninteractive $cmd
