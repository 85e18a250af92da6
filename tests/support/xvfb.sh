# The common part of the tests that drive a program's window under their
# own Xvfb. Source it once $work (the test's scratch folder) is made; the
# test defines fail() before it starts Xvfb. At exit the program
# ($app_pid) and Xvfb are stopped and $work is removed.
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# wait_for <tenths of a second> <command...>
wait_for() {
  local n=$1; shift
  for ((i = 0; i < n; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

# start_xvfb [Xvfb option...]: an Xvfb on a display it picks itself
# (-displayfd), made the DISPLAY.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$work/display" \
    2>"$work/xvfb.err" &
  xvfb_pid=$!
  wait_for 100 grep -q '[0-9]' "$work/display" || fail "Xvfb did not start"
  DISPLAY=":$(tr -dc 0-9 <"$work/display")"
  export DISPLAY
}
