#!/bin/sh
# The README's first commands on a fresh machine (a lane of ./run.sh test):
# a minimal Debian 12 (debootstrap minbase, then only git and
# ca-certificates) gets a clone of this commit, and `./run.sh` and
# `./run.sh kaldora` each run there headless, as root, from nothing: each in
# its own copy of the pristine root, installing what it needs itself. Their
# last lines must be the standings of race 1, and neither may leave a
# process, a file in /tmp or a folder in the home folder behind.
#
# The pristine root and the downloaded packages are kept in KV_FRESH_CACHE
# (build/fresh by default) and reused; each job runs on an overlay of the
# pristine root in build/fresh-run, which is thrown away. The mirror is the
# one this machine's apt uses. Skipped, with the reason, without root,
# debootstrap or the mirror.
#   KV_FRESH_JOBS  the jobs ("main kaldora" by default; also "quick" for
#                  ./run.sh test quick and "test" for ./run.sh test, whose
#                  own fresh-machine lane is then skipped)
set -eu
cd "$(dirname "$0")/.."
src=$PWD
cache=${KV_FRESH_CACHE:-build/fresh}
case "$cache" in /*) ;; *) cache=$src/$cache ;; esac
run=$src/build/fresh-run
logs=$src/build/logs
say() { echo "fresh-machine: $*"; }
skip() {
  say "skipped: $*"
  exit 0
}

[ -z "${KV_FRESH_NESTED:-}" ] || skip "this run is itself inside a fresh Debian root"
[ "$(id -u)" = 0 ] || skip "it needs root (debootstrap, chroot and mounts)"
command -v debootstrap >/dev/null 2>&1 ||
  skip "debootstrap is not installed (scripts/install-deps.sh test installs it)"

# The machine's Debian mirror: the first URI of a bookworm source.
mirror=""
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  mirror=$(awk '
    /^[ \t]*$/ { if (suites ~ /(^| )bookworm( |$)/ && uri != "") { print uri; exit } uri = ""; suites = "" }
    /^URIs:/ { uri = $2 }
    /^Suites:/ { $1 = ""; suites = $0 " " }
    END { if (suites ~ /(^| )bookworm( |$)/ && uri != "") print uri }
  ' /etc/apt/sources.list.d/debian.sources | head -n1)
fi
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' /etc/apt/sources.list)
fi
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian
mkdir -p "$cache" "$logs"
probe=$cache/InRelease.probe
timeout 30 /usr/lib/apt/apt-helper download-file "$mirror/dists/bookworm/InRelease" "$probe" \
  >/dev/null 2>&1 || skip "the Debian mirror $mirror cannot be reached"
rm -f "$probe"

commit=$(git rev-parse HEAD)
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  say "testing commit ${commit%"${commit#????????????}"}; the changes not committed are not in it"

# Everything mounted below $run is unmounted on the way out, also after a
# failure or an interrupt; a run that died earlier is cleared first.
unmount_all() {
  if [ -d "$run" ]; then
    awk -v r="$run/" 'index($2, r) == 1 { print $2 }' /proc/self/mounts | sort -r |
      while read -r m; do
        umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
      done
  fi
}
cleanup() {
  # Whatever still runs inside a root is stopped before its mounts go.
  for p in /proc/[0-9]*; do
    case "$(readlink "$p/root" 2>/dev/null)" in "$run"/*) kill -9 "${p#/proc/}" 2>/dev/null || true ;; esac
  done
  unmount_all
  # Never into a mount that would not go (the pristine root, /dev).
  rm -rf --one-file-system "$run"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
cleanup
mkdir -p "$run"

# mount_system ROOT: /proc, a /dev of its own with the few devices programs
# use, an empty /dev/shm and the machine's name resolution.
mount_system() {
  mount -t proc proc "$1/proc"
  mount -t tmpfs -o mode=755,size=64m devtmp "$1/dev"
  for d in null zero full random urandom tty; do
    : >"$1/dev/$d"
    mount --bind "/dev/$d" "$1/dev/$d"
  done
  mkdir -p "$1/dev/shm" "$1/dev/pts"
  chmod 1777 "$1/dev/shm"
  ln -s /proc/self/fd "$1/dev/fd"
  ln -s /proc/self/fd/0 "$1/dev/stdin"
  ln -s /proc/self/fd/1 "$1/dev/stdout"
  ln -s /proc/self/fd/2 "$1/dev/stderr"
  cp /etc/resolv.conf /etc/hosts "$1/etc/" 2>/dev/null || true
}
in_root() {  # ROOT COMMAND: as root logs in on a fresh machine, no display
  r=$1
  shift
  chroot "$r" /usr/bin/env -i HOME=/root LOGNAME=root USER=root SHELL=/bin/sh KV_FRESH_NESTED=1 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/sh -c "$*" </dev/null
}

# The pristine root, made once: debootstrap, then this machine's apt
# sources and settings, and apt's lists (as a new machine has them).
pristine=$cache/root
sources=/etc/apt/sources.list.d/debian.sources
grep -qw bookworm "$sources" 2>/dev/null || sources=""
# The root is made anew when the mirror or the sources change.
stamp="root 1 $mirror $([ -z "$sources" ] || md5sum <"$sources")"
# One run at a time makes it (CI's cache is shared by its runs).
exec 9>"$cache/lock"
flock 9
if [ "$(cat "$cache/root.done" 2>/dev/null)" != "$stamp" ]; then
  say "making the pristine Debian root in $cache (once: about half a minute)"
  rm -rf --one-file-system "$pristine" "$cache/root.done"
  mkdir -p "$cache/debootstrap"
  if ! debootstrap --variant=minbase --include=git,ca-certificates \
    --cache-dir="$cache/debootstrap" bookworm "$pristine" "$mirror" \
    >"$logs/fresh-debootstrap.log" 2>&1; then
    say "debootstrap failed; the end of build/logs/fresh-debootstrap.log:"
    tail -n 20 "$logs/fresh-debootstrap.log"
    exit 1
  fi
  # The machine's sources when they are bookworm's (with its updates and
  # security suites), else debootstrap's line for the mirror.
  if [ -n "$sources" ]; then
    cp "$sources" "$pristine/etc/apt/sources.list.d/debian.sources"
    rm -f "$pristine/etc/apt/sources.list"
  fi
  apt-config dump | grep -E '^Acquire::Check-(Valid-Until|Date) ' \
    >"$pristine/etc/apt/apt.conf.d/99machine" || true
  mkdir -p "$run/prepare"
  mount --bind "$pristine" "$run/prepare"
  mount_system "$run/prepare"
  in_root "$run/prepare" "apt-get update" >>"$logs/fresh-debootstrap.log" 2>&1 || {
    say "apt-get update in the new root failed; see build/logs/fresh-debootstrap.log"
    exit 1
  }
  unmount_all
  rm -f "$pristine/etc/resolv.conf" "$pristine/etc/hosts"
  echo "$stamp" >"$cache/root.done"
fi
flock -u 9
mkdir -p "$cache/archives"

# job NAME: runs its command in a fresh copy of the pristine root with a
# clone of the commit in /root/kv; its output in build/logs/fresh-NAME.log.
# The packages apt downloads are kept for the next run.
job() {
  name=$1
  case "$name" in
    main) command=./run.sh ;;
    kaldora) command="./run.sh kaldora" ;;
    quick) command="./run.sh test quick" ;;
    test) command="./run.sh test" ;;
    *)
      say "FAIL  no job $name"
      return 1
      ;;
  esac
  dir=$run/$name
  root=$dir/root
  mkdir -p "$dir/upper" "$dir/work" "$root"
  mount -t overlay overlay -o "lowerdir=$pristine,upperdir=$dir/upper,workdir=$dir/work" "$root"
  mount_system "$root"
  # apt's archive: hard links of the kept packages, in the cache's file
  # system, so that two jobs never share apt's lock.
  archives=$cache/archives-$name
  rm -rf "$archives"
  mkdir -p "$archives/partial"
  find "$cache/archives" -maxdepth 1 -name '*.deb' -exec ln -t "$archives" {} +
  mount --bind "$archives" "$root/var/cache/apt/archives"
  git clone -q --no-checkout "$src" "$root/root/kv"
  git -C "$root/root/kv" checkout -q --detach "$commit"
  log=$logs/fresh-$name.log
  started=$(date +%s)
  status=0
  in_root "$root" "cd /root/kv && $command" >"$log" 2>&1 || status=$?
  took=$(($(date +%s) - started))
  for f in "$archives"/*.deb; do
    [ -e "$f" ] || continue
    [ -e "$cache/archives/${f##*/}" ] || ln "$f" "$cache/archives/"
  done
  failures=""
  failed() { failures="$failures${failures:+; }$*"; }
  [ "$status" = 0 ] || failed "exit status $status"
  # The last lines: the standings of race 1 as the job printed them, or the
  # test run's count of phases.
  case "$name" in
    main | kaldora)
      if [ "$name" = main ]; then
        stand=/root/kv/demo/util/01stand.stn expected=$run/velmar.expected
      else
        stand=/root/kv/demo-kaldora/util/01stand.stn expected=$run/kaldora.expected
      fi
      if ! grep -qx "== $stand" "$log"; then
        failed "no standings report at the end"
      elif ! sed -n "\\|^== $stand\$|,\$p" "$log" | tail -n +2 | cmp -s - "$expected"; then
        failed "the last lines are not the standings of race 1"
      fi
      ;;
    *) tail -n 1 "$log" | grep -Eq '^phases: [0-9]+ passed, 0 failed$' || failed "the phases did not all pass" ;;
  esac
  # Nothing of the job's may be left: no process in the root, nothing in
  # its /tmp, /var/tmp or /dev/shm, nothing in the home folder but the
  # clone and what a new root has there.
  procs=""
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] &&
      procs="$procs $(tr '\0' ' ' 2>/dev/null <"$p/cmdline" | cut -c1-60)"
  done
  [ -z "$procs" ] || failed "processes left running:$procs"
  # (/tmp/.X11-unix is the X servers' own folder, there on any machine that
  # has one; only a socket left in it counts.)
  left=$( (cd "$root/tmp" && find . -mindepth 1 -maxdepth 3 ! -path ./.X11-unix) | sed 's|^\./|/tmp/|')
  left="$left $( (cd "$root" && find var/tmp dev/shm -mindepth 1 -maxdepth 2) | sed 's|^|/|')"
  left="$left$(cd "$root/root" && find . -mindepth 1 -maxdepth 3 -path ./kv -prune -o -print |
    sed 's|^\./|~/|' | while read -r f; do
      [ -e "$pristine/root/${f#\~/}" ] || echo " $f"
    done)"
  left=$(echo $left)
  [ -z "$left" ] || failed "left behind: $left"
  rm -rf "$archives"
  if [ -z "$failures" ]; then
    say "ok    $command from nothing (${took}s)"
    return 0
  fi
  say "FAIL  $command from nothing (${took}s): $failures; the end of build/logs/fresh-$name.log:"
  tail -n 30 "$log" | sed 's/^/  /'
  return 1
}

# The expected standings: each program's golden report of race 1, without
# CRs.
for p in velmar kaldora; do
  tr -d '\r' <"$src/tests/golden/$p/01stand.stn" >"$run/$p.expected"
done
jobs=${KV_FRESH_JOBS:-main kaldora}
say "jobs $jobs, each in a fresh Debian root of its own, side by side"
pids=""
for name in $jobs; do
  job "$name" >"$run/$name.out" 2>&1 &
  pids="$pids $!"
done
status=0
for pid in $pids; do wait "$pid" || status=1; done
for name in $jobs; do cat "$run/$name.out"; done
exit "$status"
