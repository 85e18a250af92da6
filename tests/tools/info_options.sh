#!/bin/sh
# --help and --version of the command-line programs, run as a user would in
# an empty folder without a display: each answers on standard output with
# status 0, prints the project's version, and leaves the folder empty (no
# season file created, no graphics started, no log written).
#   info_options.sh VERSION PROGRAM...
set -u
version=$1
shift
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY

fail() {
  echo "FAIL  $*"
  failures=$((failures + 1))
}

for program in "$@"; do
  name=$(basename "$program")
  for option in --help --version; do
    dir=$work/$name$option
    mkdir -p "$dir"
    status=0
    (cd "$dir" && exec timeout 10 "$program" "$option" >../out 2>../err </dev/null) || status=$?
    [ "$status" = 0 ] || fail "$name $option: exit status $status"
    [ -s "$work/err" ] && fail "$name $option: wrote to standard error: $(cat "$work/err")"
    [ -z "$(ls -A "$dir")" ] || fail "$name $option: left files behind: $(ls -A "$dir")"
    case "$option" in
      --help)
        head -n1 "$work/out" | grep -q "^Usage: $name" ||
          fail "$name --help: no usage line: $(head -n1 "$work/out")"
        ;;
      --version)
        [ "$(cat "$work/out")" = "$name (kaldora-velmar) $version" ] ||
          fail "$name --version: printed '$(cat "$work/out")'"
        ;;
    esac
  done
  echo "ok    $name --help, --version"
done

# velmar ignores any other argument, also next to --version; the programs
# that take arguments refuse an unknown option with status 2.
for program in "$@"; do
  name=$(basename "$program")
  status=0
  out=$(cd "$work" && timeout 10 "$program" --no-such-option --version 2>/dev/null </dev/null) || status=$?
  case "$name" in
    velmar)
      [ "$status" = 0 ] && [ "$out" = "velmar (kaldora-velmar) $version" ] ||
        fail "velmar: an unknown argument next to --version: status $status, '$out'"
      ;;
    velmar_scripted | demo_season)
      [ "$status" = 2 ] || fail "$name: an unknown option: status $status, not 2"
      ;;
  esac
done

if [ "$failures" -ne 0 ]; then
  echo "info_options: $failures check(s) failed" >&2
  exit 1
fi
