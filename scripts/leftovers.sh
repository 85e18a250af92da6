#!/bin/sh
# What a run left behind, outside the clone, its build/ and the demo
# folders (the test run's last phase).
#   scripts/leftovers.sh before FILE   notes what is there now
#   scripts/leftovers.sh after FILE    tells what has come since, and fails
# It looks at what the project's tools are known to leave when their
# temporary and XDG folders are not pointed into a scratch folder: Wine's
# server folders and lintian's files in /tmp, the menu folders and
# fontconfig cache that a Wine prefix makes in the home folder, ~/.wine;
# and at the processes that carry this run's KV_RUN_ID (run.sh exports it),
# which are ours whoever else runs Wine on the machine.
set -eu
[ $# = 2 ] || { echo "usage: scripts/leftovers.sh before|after FILE" >&2; exit 2; }
tmp=${TMPDIR:-/tmp}

listing() {
  for d in /tmp "$tmp"; do
    find "$d" -mindepth 1 -maxdepth 2 \( -name 'wine-*' -o -name '.wine-*' -o -name 'server-*' \
      -o -name 'mldbm-*' -o -name 'lintian-*' \) 2>/dev/null
  done
  for d in .wine .config/menus .local/share/applications .local/share/desktop-directories \
    .local/share/mime .cache/fontconfig; do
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
added=$(listing | sort -u | comm -13 "$2" -)
if [ -n "$added" ]; then
  echo "leftovers: these appeared during the run (by this run, or by another program that ran"
  echo "Wine or lintian on this machine meanwhile):"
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
