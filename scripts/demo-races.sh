# The demo season's races as the player drives them in the stand-in
# simulator, and velmar's next session of one played headless (sourced by
# the main jobs; the velmar functions use $util, the demo's util folder,
# current, and $nn).
#
# demo_next_race SEASONFILE SAVEFILE: the race that the season file names
# (its first byte less the offset 0x2A; race 1 while there is none) in
# race and nn (two digits), and the stand-in's script lines for it:
# qualify_line (qualify and save) and race_line (race and save), both
# saving the game as SAVEFILE. race is 0 after the season's last race.
demo_next_race() {
  if [ -f "$1" ]; then
    race=$(($(od -An -tu1 -N1 "$1") - 42))
  else
    race=1
  fi
  nn=$(printf '%02d' "$race")
  case "$race" in
    1) qualify_line="qualify 01 brenmoor $2 speed 179.500 0:30.102 30102"; race_line="race 01 brenmoor $2 7" ;;
    2) qualify_line="qualify 02 ostvale $2 time 150.100 0:58.150 58150"; race_line="race 02 ostvale $2 11" ;;
    3) qualify_line="qualify 03 carrow $2 speed 166.900 0:33.402 33402"; race_line="race 03 carrow $2 5" ;;
    *) race=0 ;;
  esac
}

# demo_next_session: sets session (qualifying, race or standings), next
# (what the job says comes next), key (the menu's key for it) and play (the
# scripted player's keys: the car set message first, then the menu's
# command and its boxes: the qualifying box, no parameters, qualifying
# over, the grid, y; the race box, no parameters, race over, the results,
# y; two pages of standings and the last box).
demo_next_session() {
  if [ -f "$util/${nn}race.stn" ]; then
    session=standings next="the standings" key=3 play=' 3   '
  elif [ -f "$util/${nn}qual_r.stn" ]; then
    session=race next="the race (the qualifying is done)" key=2 play=' 2 {ENTER}  y   '
  else
    session=qualifying next="the qualifying" key=1 play=' 1 {ENTER}  y {ENTER}  y   '
  fi
}

# demo_play_headless DEMO SIM VELMAR_SCRIPTED: the next session played by
# the scripted player (the first start types the simulator's path SIM and
# answers the Busch question), then the standings report printed.
demo_play_headless() {
  keys=$1/keys.txt
  : >"$keys"
  [ -f velmar.ini ] || printf '%s{ENTER}n' "$2" >>"$keys"
  printf '%s' "$play" >>"$keys"
  status=0
  "$3" "$keys" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "velmar_scripted ended with status $status; the transcript above shows where." >&2
    exit "$status"
  fi
  echo
  echo "== $util/${nn}stand.stn"
  tr -d '\r' <"${nn}stand.stn"
}
