#!/bin/sh
# Installs the Debian packages of the given lists in scripts/ (default
# packages.txt) that are missing:
# through apt-get when run as root or with sudo at hand, otherwise prints
# the command to run.
set -eu
cd "$(dirname "$0")"
missing=""
[ $# -gt 0 ] || set -- packages.txt
for p in $(cat "$@" | grep -v '^#'); do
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
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq || true
$sudo env DEBIAN_FRONTEND=noninteractive $cmd
