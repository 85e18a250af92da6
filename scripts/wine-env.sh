# Shared by the scripts that run the Windows build under Wine (sourced):
# a Wine prefix set up for the project's programs (scripts/xvfb-env.sh
# gives them a private X server).
# Always wrap wine in `timeout`: without a display a window program waits
# for ever.

# wine_prepare_prefix MANAGED: creates $WINEPREFIX when it is new and makes
# Wine's own fonts usable. MANAGED=N
# gives windows Wine's own frame where there is no window manager (the
# private X server); Y leaves them to the desktop's window manager.
wine_prepare_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    timeout 120 wineboot --init >/dev/null 2>&1
    timeout 60 wineserver -w
  fi
  # The test run's check of what it left behind knows a Wine server's
  # folder (server-DEV-INODE, of the prefix) as its own by this.
  if [ -n "${KV_WINE_PREFIXES:-}" ]; then
    printf 'server-%s-%x\n' "$(stat -c %D "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")" \
      >>"$KV_WINE_PREFIXES"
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
}

# wine_keep_server: starts the Wine server for good, once the prefix's
# drives are in place (the server keeps what it found), so that it stays up
# between the programs (from 2.5 s a start to 0.2 s).
wine_keep_server() {
  timeout 60 wineserver -w
  wineserver -p
  timeout 30 wine cmd /c exit 0
}

# wine_x_resources: a private X server has no resource database (a
# desktop's session loads one), and without one Xlib looks for
# ~/.Xdefaults and ~/.Xdefaults-HOST again at every lookup: some 1900
# failed opens in kaldora's start. An empty database (XENVIRONMENT from
# /dev/null) is read once; a display that has one is left alone.
wine_x_resources() {
  if [ -z "${XENVIRONMENT:-}" ] && ! xprop -root RESOURCE_MANAGER 2>/dev/null | grep -q '='; then
    export XENVIRONMENT=/dev/null
  fi
}

# wine_private_dirs DIR: Wine's temporary files (its server's folder) and
# the XDG folders that a new prefix fills (menus, MIME types, fontconfig's
# cache) go into DIR instead of /tmp and the home folder, and Wine makes no
# menu entries for the programs it runs.
wine_private_dirs() {
  mkdir -p "$1/tmp" "$1/config" "$1/data" "$1/cache"
  export TMPDIR="$1/tmp" XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" \
    XDG_CACHE_HOME="$1/cache"
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
}
