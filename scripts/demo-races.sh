# The demo season's races as the player drives them in the stand-in
# simulator (sourced by the main jobs).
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
