#!/bin/sh
# The window test of kaldora.exe under Wine, called by wine-tests.sh with the
# Windows build folder (WINEPREFIX and DISPLAY set, the server running). A
# season on the prefix's C: drive is started and worked through the
# windows, with the driver exe reading and pressing the controls; the
# screenshot of the main window is kept in the build folder.
set -eu
build=$1
out=$build/gui-test
rm -rf "$out"
mkdir -p "$out"
driver=$build/tests/win/gui_driver.exe
C=$WINEPREFIX/drive_c
season=$C/kvgui
failures=0

# Control and menu ids of the window layer (form_description.h).
TITLE1=106 TITLE2=107 TITLE3=108 RACE=113 EXIT=115 GROUP=117 LIST=118 CLOSE=119
SPEED_INFO=102 VERSION=124 ABOUT_OK=128 MENU_ABOUT=1003

drv() { timeout 30 wine "$driver" "$@" | tr -d '\r'; }
check() {  # name expected actual
  if [ "$2" = "$3" ]; then
    echo "ok    $1"
  else
    echo "FAIL  $1"
    printf '  expected: %s\n  actual:   %s\n' "$2" "$3"
    failures=$((failures + 1))
  fi
}

# fits NAME CAPTION: every visible text of the window shows whole in its
# control, as the program measures it in the control's font.
fits() {
  timeout 30 wine "$driver" fits "$2" | tr -d '\r' >"$out/fits-$1.txt"
  check "$1: texts measured" "yes" "$(grep -q '^ok' "$out/fits-$1.txt" && echo yes || echo no)"
  check "$1: every text fits" "" "$(grep '^CUT' "$out/fits-$1.txt")"
}

race_line() {  # event track
  printf '    %-21s%-12s%-6s%-7s%-8s%-7s%-6s%-6sNE\r\n' "$1" "$2" 40 98 100 0 25 10
}

make_season() {
  rm -rf "$season"
  mkdir -p "$season/util/races/01" "$season/nascar/cars" "$season/nascar/tracks/daytona"
  {
    printf '3\r\n    Event                Track       Cars  AI     Real    Type   Temp  Wind  Dir\r\n'
    race_line "Daytona 500" daytona
    race_line "Rockingham" daytona
    race_line "Final" daytona
  } >"$season/util/kaldora.cal"
  for f in util/races/01/01qual.txt util/races/01/01grid.txt util/races/01/kaldora.lst \
    util/kaldora.pts nascar/nascar.exe nascar/cars/kaldora.lst nascar/tracks/daytona/daytona.dat; do
    printf 'x' >"$season/$f"
  done
}

start() {  # exe: runs it in the util folder in the background
  (cd "$season/util" && exec timeout 120 wine "$build/win/$1") &
  app=$!
}
finish() {  # name expected-status
  status=0
  wait "$app" || status=$?
  check "$1: exit status" "$2" "$status"
}

prompt="Please select your nascar99 starting file (exe) "

# 1. First start, the simulator question cancelled and not retried: no
# window, status 1.
make_season
start kaldora.exe
drv cancel "$prompt" 20 || failures=$((failures + 1))
check "cancelled first start: told" "$(printf "' ' file \nwas not found in your system !")" \
  "$(drv box "Error !" Cancel)"
finish "cancelled first start" 1
check "cancelled first start: no season file" "absent" \
  "$([ -e "$season/util/kaldora.ini" ] && echo present || echo absent)"

# 2. First start answered: the season file is created and the window shows
# the race.
make_season
start kaldora.exe
drv open "$prompt" 'C:\KVGUI\nascar\nascar.exe' 20 || failures=$((failures + 1))
check "car set installed" "$(printf 'New cars were added to cars directory\nand new starting grid (LST) file was created !')" \
  "$(drv box "Information !" OK)"
main="Kaldora Project 1.0"
drv wait "$main" 20 || failures=$((failures + 1))
check "title 1" "Welcome to Race no 01" "$(drv text "$main" $TITLE1)"
check "title 2" "Event name: Daytona 500" "$(drv text "$main" $TITLE2)"
check "title 3" "Track name: daytona" "$(drv text "$main" $TITLE3)"
check "results view hidden" "0 0 0" \
  "$(drv visible "$main" $GROUP) $(drv visible "$main" $LIST) $(drv visible "$main" $CLOSE)"
printf '\053\001\032c:\\kvgui\\nascar\\nascar.exe' >"$out/kaldora.ini.expected"
check "season file bytes" "same" \
  "$(cmp -s "$out/kaldora.ini.expected" "$season/util/kaldora.ini" && echo same || echo differ)"
import -window root "$out/kaldora.png" 2>/dev/null || true
fits "main window" "$main"

# The race before any qualifying report.
drv click "$main" $RACE
check "race before qualifying" "$(printf 'Qualification session was not completed !\nYou should qualify before the race !\nPlease run qualify session again !')" \
  "$(drv box "Error !" OK)"

# The about box, from the speed button and from the menu.
drv click "$main" $SPEED_INFO
drv wait About || failures=$((failures + 1))
check "about version" "Version 1.0" "$(drv text About $VERSION)"
fits "about box" About
import -window root "$out/about.png" 2>/dev/null || true
drv click About $ABOUT_OK
drv gone About 5 || failures=$((failures + 1))
drv command "$main" $MENU_ABOUT
drv wait About || failures=$((failures + 1))
drv click About $ABOUT_OK
drv gone About 5 || failures=$((failures + 1))

drv click "$main" $EXIT
finish "exit button" 0

# 3. The DOS edition: its caption and version line.
start kaldora_dos.exe
drv box "Information !" OK >/dev/null || failures=$((failures + 1))
dos="Kaldora Project 1.0a WIn for DOS"
drv wait "$dos" 20 || failures=$((failures + 1))
check "dos edition: title 1" "Welcome to Race no 01" "$(drv text "$dos" $TITLE1)"
fits "dos edition: main window" "$dos"
drv command "$dos" $MENU_ABOUT
drv wait About || failures=$((failures + 1))
check "dos edition: about version" "Version 1.0a - Win for DOS" "$(drv text About $VERSION)"
fits "dos edition: about box" About
import -window root "$out/about-dos.png" 2>/dev/null || true
drv click About $ABOUT_OK
drv command "$dos" 1001
finish "dos edition: exit menu" 0

# 4. A failed start-up check: its message box, no window, status 1.
rm "$season/util/kaldora.cal"
start kaldora.exe
drv box "Error !" OK 20 >"$out/calendar-missing.txt" || failures=$((failures + 1))
finish "missing calendar" 1
check "missing calendar: told" "yes" "$([ -s "$out/calendar-missing.txt" ] && echo yes || echo no)"

# 5. A whole race of the demo season with the stand-in simulator: the three
# sessions through their buttons and message boxes, the list box's lines
# and the files against the expected bytes.
race=$C/kvrace
rm -rf "$race"
timeout 60 wine "$build/tools/demo_season/demo_season.exe" 'C:\kvrace' \
  "Z:$build/tools/standin_sim/standin_sim.exe" >/dev/null
printf 'qualify 01 brenmoor racesave.biw speed 179.500 0:30.102 30102\nrace 01 brenmoor racesave.biw 7\n' \
  >"$race/sim/standin.scr"
golden=$(cd "$build/../.." && pwd)/tests/golden/kaldora
(cd "$race/util" && exec timeout 300 wine "$build/win/kaldora.exe") &
app=$!
: >"$out/boxes.txt"
: >"$out/boxfits.txt"
boxes_until() {  # TEXT: answers every box with OK up to the one holding TEXT
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    timeout 70 wine "$driver" boxfit '*' 60 | tr -d '\r' >>"$out/boxfits.txt"
    got=$(drv box '*' OK 60) || return 1
    printf '%s\n' "$got" >>"$out/boxes.txt"
    case "$got" in *"$1"*) return 0 ;; esac
  done
  return 1
}
report_shown() {  # NAME FILE
  drv lines "$main" $LIST >"$out/$2.lines"
  tr -d '\r' <"$golden/$2" >"$out/$2.expected"
  check "$1: list box lines" "same" \
    "$(cmp -s "$out/$2.lines" "$out/$2.expected" && echo same || echo differ)"
}
drv open "$prompt" 'c:\kvrace\sim\n2sim' 20 || failures=$((failures + 1))
boxes_until "New cars were added" || failures=$((failures + 1))
drv wait "$main" 20 || failures=$((failures + 1))
check "race: title 3" "Track name: brenmoor" "$(drv text "$main" $TITLE3)"

drv click "$main" 112
boxes_until "Qualification session was successful" || failures=$((failures + 1))
check "qualifying view" "Qualifying results" "$(drv text "$main" $GROUP)"
report_shown qualifying 01qual_r.stn
fits "qualifying view" "$main"
drv click "$main" $CLOSE
check "view closed" "0 1" "$(drv visible "$main" $GROUP) $(drv visible "$main" $EXIT)"

drv click "$main" $RACE
boxes_until "Race session was successful" || failures=$((failures + 1))
check "race view" "Race results" "$(drv text "$main" $GROUP)"
report_shown race 01race.stn
# The view's close button keeps the focus over the messages, and Enter on
# it closes the view.
check "race view: focus on the close button" "$CLOSE" "$(drv focus "$main" 0)"
drv key "$main" 13
sleep 1
check "race view closed by Enter" "0 1" "$(drv visible "$main" $GROUP) $(drv visible "$main" $EXIT)"

drv click "$main" 114
boxes_until "Standings were sucessfully generated" || failures=$((failures + 1))
report_shown standings 01stand.stn
import -window root "$out/standings.png" 2>/dev/null || true
drv click "$main" $CLOSE
drv click "$main" 112
check "qualifying after the standings" "$(printf 'Qualifications were already ran !\nPlease run the race if you didn'"'"'t make them  !')" \
  "$(drv box "Warning !" OK)"
drv click "$main" $EXIT
finish "whole race: exit" 0
for f in 01qual_r.stn 01race.stn 01stand.stn kaldora.pts; do
  check "whole race: $f" "same" \
    "$(cmp -s "$golden/$f" "$race/util/$f" && echo same || echo differ)"
done
check "whole race: message boxes measured" "yes" \
  "$(grep -q '^ok' "$out/boxfits.txt" && echo yes || echo no)"
check "whole race: every message box's text fits" "" "$(grep '^CUT' "$out/boxfits.txt")"
check "whole race: the message boxes in order" "same" \
  "$(cmp -s "$golden/gui_boxes.txt" "$out/boxes.txt" && echo same || echo differ)"
check "whole race: next race in the season file" "2c" \
  "$(od -An -tx1 -N1 "$race/util/kaldora.ini" | tr -d ' ')"

# 6. The DOS edition with a simulator that is a DOS program: without DOSBox
# the session is refused before anything is lent; with DOSBox named in the
# util folder's dosbox.txt, or in its install folder, the session starts it
# with the command line that runs the simulator in it (a recording
# dosbox.exe stands in for DOSBox).
dosseason=$C/kvdos
rm -rf "$dosseason"
timeout 60 wine "$build/tools/demo_season/demo_season.exe" 'C:\kvdos' \
  "Z:$build/tools/standin_sim/standin_sim.exe" >/dev/null
{ printf 'MZ'; head -c 62 /dev/zero; } >"$dosseason/sim/n2.exe"
cp "$dosseason/sim/race.cfg" "$out/dos-race.cfg"
(cd "$dosseason/util" && exec timeout 120 wine "$build/win/kaldora_dos.exe") &
app=$!
drv open "$prompt" 'c:\kvdos\sim\n2.exe' 20 || failures=$((failures + 1))
drv box "Information !" OK >/dev/null || failures=$((failures + 1))
drv wait "$dos" 20 || failures=$((failures + 1))
drv click "$dos" 112
check "dos simulator: no DOSBox told" \
  "$(printf "The simulator is a DOS program: DOSBox runs it, and DOSBox was not found !\nInstall DOSBox, or write the path of its program into:\n  'c:\\\\kvdos\\\\util\\\\dosbox.txt'")" \
  "$(drv box "Error !" OK)"
drv box "Error !" Cancel >/dev/null || failures=$((failures + 1))
check "dos simulator: race.cfg untouched" "same" \
  "$(cmp -s "$out/dos-race.cfg" "$dosseason/sim/race.cfg" && echo same || echo differ)"
check "dos simulator: nothing lent" "absent" \
  "$([ -e "$dosseason/util/kaldora.jnl" ] && echo present || echo absent)"

# dosbox_session WHERE: a qualifying with DOSBox found WHERE, the folder
# and arguments it was started with, and race.cfg after it.
dosbox_session() {
  rm -f "$dosseason/sim/dosbox-args.txt"
  drv click "$dos" 112
  drv box "Information !" OK >/dev/null || failures=$((failures + 1))
  drv box "Error !" OK >/dev/null || failures=$((failures + 1))
  drv box "Error !" Cancel >/dev/null || failures=$((failures + 1))
  check "dos simulator, $1: DOSBox's command line" \
    "$(printf 'folder C:\\kvdos\\sim\n-noautoexec\n-noconsole\n-c\nmount C "c:\\kvdos"\n-c\nC:\n-c\ncd \\SIM\n-c\nN2.EXE\n-c\nexit')" \
    "$(tr -d '\r' <"$dosseason/sim/dosbox-args.txt" 2>/dev/null)"
  check "dos simulator, $1: race.cfg put back" "same" \
    "$(cmp -s "$out/dos-race.cfg" "$dosseason/sim/race.cfg" && echo same || echo differ)"
}
mkdir -p "$dosseason/dosbox"
cp "$build/tests/win/dosbox.exe" "$dosseason/dosbox/dosbox.exe"
printf 'C:\\kvdos\\dosbox\\dosbox.exe\r\n' >"$dosseason/util/dosbox.txt"
dosbox_session "named"
rm "$dosseason/util/dosbox.txt"
installed="$C/Program Files (x86)/DOSBox-0.74-3"
mkdir -p "$installed"
cp "$build/tests/win/dosbox.exe" "$installed/DOSBox.exe"
dosbox_session "installed"
rm -rf "$installed"
drv command "$dos" 1001
finish "dos simulator: exit menu" 0

if [ "$failures" -ne 0 ]; then
  echo "wine-gui-test: $failures check(s) failed" >&2
  exit 1
fi
echo "wine-gui-test: all checks passed (screenshot: $out/kaldora.png)"
