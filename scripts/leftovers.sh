#!/bin/sh
# What a run left behind, outside the clone, its build/ and the demo
# folders (the test run's last phase).
#   scripts/leftovers.sh before FILE   notes what is there now
#   scripts/leftovers.sh after FILE    tells what has come since, and fails
# It looks at what the project's tools are known to leave when their
# temporary and XDG folders are not pointed into a scratch folder: Wine's
# server folders and lintian's files in /tmp, the menu folders that a Wine
# prefix makes in the home folder, ~/.wine; and at the processes that carry
# this run's KV_RUN_ID (run.sh exports it). A Wine server's folder is named
# after its prefix (server-DEV-INODE), so one of another program's prefix is
# told apart by the list of the run's prefixes in KV_WINE_PREFIXES
# (scripts/wine-env.sh writes it), and so are the run's processes by
# KV_RUN_ID: whoever else runs Wine on the machine meanwhile, only what the
# run made is told.
set -eu
[ $# = 2 ] || { echo "usage: scripts/leftovers.sh before|after FILE" >&2; exit 2; }
tmp=${TMPDIR:-/tmp}

listing() {
  for d in /tmp "$tmp"; do
    find "$d" -mindepth 1 -maxdepth 2 \( -path '*/wine-*/server-*' -o -path '*/.wine-*/server-*' \
      -o -name 'mldbm-*' -o -name 'lintian-*' \) 2>/dev/null
  done
  for d in .wine .config/menus .local/share/applications .local/share/desktop-directories \
    .local/share/mime; do
    [ -e "$HOME/$d" ] && find "$HOME/$d" -maxdepth 2 2>/dev/null
  done
  true
}

case "$1" in
  before)
    listing | sort -u >"$2"
    exit 0
    ;;
  after) ;;
  *) echo "usage: scripts/leftovers.sh before|after FILE" >&2; exit 2 ;;
esac

failures=0
ours=${KV_WINE_PREFIXES:-/dev/null}
[ -f "$ours" ] || ours=/dev/null
added=$(listing | sort -u | comm -13 "$2" - | while read -r f; do
  case "$f" in
    */server-*) grep -qxF "${f##*/}" "$ours" && echo "$f" ;;
    *) echo "$f" ;;
  esac
done)
if [ -n "$added" ]; then
  echo "leftovers: these appeared during the run:"
  printf '%s\n' "$added" | sed 's/^/  /'
  failures=1
fi

# Our processes: those with this run's KV_RUN_ID, less this check and the
# run that called it.
if [ -n "${KV_RUN_ID:-}" ]; then
  keep=" $$ $PPID "
  pid=$PPID
  while [ "$pid" -gt 1 ]; do
    pid=$(awk '{print $4}' "/proc/$pid/stat" 2>/dev/null || echo 1)
    keep="$keep$pid "
  done
  left=""
  pids=""
  for env in /proc/[0-9]*/environ; do
    pid=${env#/proc/}
    pid=${pid%/environ}
    case "$keep" in *" $pid "*) continue ;; esac
    if grep -qxzF "KV_RUN_ID=$KV_RUN_ID" "$env" 2>/dev/null; then
      left="$left  $pid $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")
"
      pids="$pids $pid"
    fi
  done
  if [ -n "$left" ]; then
    echo "leftovers: processes of this run still running (now stopped):"
    printf '%s' "$left"
    kill $pids 2>/dev/null || true
    failures=1
  fi
fi
[ "$failures" = 0 ] && echo "leftovers: nothing left behind"
exit "$failures"
