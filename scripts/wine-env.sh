# Shared by the scripts that run the Windows build under Wine (sourced):
# a private X server and a Wine prefix set up for the project's programs.
# Always wrap wine in `timeout`: without a display a window program waits
# for ever.

# wine_start_xvfb FILE: starts Xvfb on a display number it picks itself
# (told through FILE), exports DISPLAY and sets xvfb_pid.
wine_start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -s "$1" ] && break
    sleep 0.1
  done
  DISPLAY=:$(head -n1 "$1")
  export DISPLAY
}

# wine_prepare_prefix MANAGED: creates $WINEPREFIX when it is new, then
# makes Wine's own fonts usable and keeps the server running. MANAGED=N
# gives windows Wine's own frame where there is no window manager (the
# private X server); Y leaves them to the desktop's window manager.
wine_prepare_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    timeout 120 wineboot --init >/dev/null 2>&1
    timeout 60 wineserver -w
  fi
  timeout 30 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d "$1" /f \
    >/dev/null 2>&1
  # Debian's Wine keeps its fonts in /usr/share/wine/fonts (fonts-wine).
  # Wine takes bitmap fonts such as its "MS Sans Serif" (sserife.fon) only
  # from the Windows fonts folder, so they are linked there; otherwise the
  # forms are drawn in a wider substitute and their texts do not fit.
  fonts=$WINEPREFIX/drive_c/windows/Fonts
  mkdir -p "$fonts"
  for f in /usr/share/wine/fonts/*; do
    [ -e "$f" ] || continue
    [ -e "$fonts/$(basename "$f")" ] || ln -s "$f" "$fonts/"
  done
  timeout 30 wine reg add 'HKCU\Software\Wine\Fonts' /v Path /t REG_SZ \
    /d 'Z:\usr\share\wine\fonts' /f >/dev/null 2>&1
  # Keep the server up between the programs (from 2.5 s a start to 0.2 s).
  timeout 60 wineserver -w
  wineserver -p
  timeout 30 wine cmd /c exit 0
}
