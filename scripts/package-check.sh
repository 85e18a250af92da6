#!/bin/sh
# Builds the packages and checks them as a distribution would: the Debian
# package from the release build (lintian without errors or warnings, its
# Depends, a man page for every command, velmar-demo setting up the demo
# season that velmar_scripted then plays through race 1), and the zip of
# the Windows build (both editions and season_check.exe, stripped, with the
# README and licence). Expects both builds to be there (./run.sh test).
set -eu
cd "$(dirname "$0")/.."
src=$PWD
failures=0
fail() {
  echo "FAIL  $*"
  failures=$((failures + 1))
}
# Short paths: velmar-demo's season must fit velmar's DOS-sized paths.
work=$(mktemp -d /tmp/kv.XXXXXX)
# KV_KEEP_WORK=1 keeps the scratch folder for a look after a failure.
if [ "${KV_KEEP_WORK:-0}" = 1 ]; then echo "package-check: scratch folder $work"; else trap 'rm -rf "$work"' EXIT; fi

# The Debian package.
echo "package-check: packing the release build (cpack)"
(cd build/release && cpack -G DEB >"$work/cpack-deb.log" 2>&1) || {
  cat "$work/cpack-deb.log" >&2
  exit 1
}
deb=$(ls build/release/kaldora-velmar_*_amd64.deb)
echo "package-check: $deb"
# lintian warns about running as root; that line is not about the package.
# Its temporary files (mldbm-elf-*) go into the scratch folder.
mkdir -p "$work/tmp"
if ! TMPDIR=$work/tmp lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
  fail "lintian:"
  grep -v '^running with root privileges' "$work/lintian.log"
else
  echo "ok    lintian: no errors, no warnings"
fi
[ -n "$(dpkg-deb -f "$deb" Depends)" ] || fail "the package has no Depends"
root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/games/velmar usr/games/velmar_scripted usr/games/season_check \
  usr/games/velmar-demo usr/lib/games/kaldora-velmar/standin_sim \
  usr/lib/games/kaldora-velmar/demo_season usr/share/applications/velmar.desktop \
  usr/share/icons/hicolor/scalable/apps/velmar.svg usr/share/doc/kaldora-velmar/copyright \
  usr/share/doc/kaldora-velmar/changelog.gz usr/share/doc/kaldora-velmar/README.md; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
for c in "$root"/usr/games/*; do
  [ -e "$root/usr/share/man/man6/$(basename "$c").6.gz" ] || fail "no man page for $(basename "$c")"
done
if [ "$failures" = 0 ]; then echo "ok    the package's files and man pages"; fi

# velmar-demo in a home of its own, without a display: it sets the season
# up and answers velmar's first start, then velmar itself cannot open its
# window. velmar_scripted plays race 1 there with the stand-in simulator.
home=$work/h
mkdir -p "$home"
(env -u DISPLAY -u XDG_DATA_HOME HOME="$home" "$root/usr/games/velmar-demo" \
  >"$work/demo.log" 2>&1) || true
util=$home/.local/share/velmar-demo/util
if [ -f "$util/velmar.ini" ]; then
  printf ' 1 {ENTER}  y {ENTER}  y   ' >"$work/race.keys"
  if (cd "$util" && "$root/usr/games/velmar_scripted" "$work/race.keys" >"$work/race.log" 2>&1) &&
    [ -s "$util/01stand.stn" ]; then
    echo "ok    velmar-demo set up the demo season in ~/.local/share; race 1 played in it"
  else
    fail "velmar-demo's season: race 1 was not played through: $(tail -3 "$work/race.log")"
  fi
else
  fail "velmar-demo: no season in ~/.local/share/velmar-demo: $(cat "$work/demo.log")"
fi
# $XDG_DATA_HOME first; a folder too long for velmar is refused with a reason.
(env -u DISPLAY XDG_DATA_HOME="$work/x" "$root/usr/games/velmar-demo" >/dev/null 2>&1) || true
[ -f "$work/x/velmar-demo/util/velmar.ini" ] || fail "velmar-demo: no season in \$XDG_DATA_HOME"
long=$work/a-data-folder-longer-than-velmar-can-use
status=0
env -u DISPLAY XDG_DATA_HOME="$long" "$root/usr/games/velmar-demo" >/dev/null 2>"$work/long.log" ||
  status=$?
if [ "$status" = 1 ] && grep -q "set XDG_DATA_HOME to a shorter folder" "$work/long.log" &&
  [ ! -e "$long" ]; then
  echo "ok    velmar-demo: \$XDG_DATA_HOME, and a folder too long refused with a reason"
else
  fail "velmar-demo with a folder too long: status $status, $(cat "$work/long.log")"
fi

# The zip of the Windows build.
if [ -d build/win ]; then
  echo "package-check: packing the Windows build (cpack)"
  (cd build/win && cpack -G ZIP >"$work/cpack-zip.log" 2>&1) || {
    cat "$work/cpack-zip.log" >&2
    exit 1
  }
  zip=$(ls build/win/kaldora-*-win.zip)
  echo "package-check: $zip"
  (cd "$work" && cmake -E tar xf "$src/$zip")
  top=$work/$(basename "$zip" .zip)
  for f in kaldora-windows-edition/kaldora.exe kaldora-dos-edition/kaldora_dos.exe \
    season_check.exe README.md LICENSE; do
    if [ ! -f "$top/$f" ]; then
      fail "the zip lacks $f"
    elif [ "${f%.exe}" != "$f" ] && ! x86_64-w64-mingw32-nm "$top/$f" 2>&1 | grep -q 'no symbols'; then
      fail "$f in the zip is not stripped"
    fi
  done
  if [ "$failures" = 0 ]; then echo "ok    the zip's files, stripped"; fi
fi

if [ "$failures" -ne 0 ]; then
  echo "package-check: $failures check(s) failed" >&2
  exit 1
fi
echo "package-check: all checks passed"
