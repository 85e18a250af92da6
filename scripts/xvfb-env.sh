# A private X server for the scripts that show windows with nobody to see
# them (sourced).

# start_private_xvfb FILE: starts Xvfb on a display number it picks itself
# (told through FILE), exports DISPLAY and sets xvfb_pid.
start_private_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -s "$1" ] && break
    sleep 0.1
  done
  DISPLAY=:$(head -n1 "$1")
  export DISPLAY
}
