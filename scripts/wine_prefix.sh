#!/usr/bin/env bash
# The Wine prefix the program's tests share, with one warm wineserver for the whole test run.
#   scripts/wine_prefix.sh start PREFIX null|x11   make the prefix on first use, start its server (persistent)
#   scripts/wine_prefix.sh stop PREFIX             stop its server and every Wine process in it
# "null" prefixes draw no windows on a display (logic tests); "x11" prefixes draw on $DISPLAY (screenshots).
set -euo pipefail
action=$1
export WINEPREFIX=$2
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d" LC_ALL=C.UTF-8

case $action in
  start)
    driver=${3:-null}
    if [ ! -f "$WINEPREFIX/.torvane-$driver" ]; then
      rm -rf "$WINEPREFIX"
      mkdir -p "$WINEPREFIX"
      # The driver is read when the prefix first boots: set it before anything else runs in it.
      if [ "$driver" = null ]; then
        env -u DISPLAY wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 </dev/null
      else
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
      fi
      wineserver -w
      touch "$WINEPREFIX/.torvane-$driver"
    fi
    # Wine's own TrueType fonts (Tahoma, Marlett for the caption buttons...) from fonts-wine.
    cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    # Detached from the caller's pipes, so ctest does not wait for the server. The prefix's first process starts its
    # desktop: without a display for a null prefix, on $DISPLAY for an x11 one.
    setsid wineserver -p </dev/null >/dev/null 2>&1 &
    if [ "$driver" = null ]; then
      env -u DISPLAY wine wineboot >/dev/null 2>&1 </dev/null || true
    else
      wine wineboot >/dev/null 2>&1 </dev/null || true
    fi
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    ;;
  *)
    echo "usage: $0 start|stop PREFIX [null|x11]" >&2
    exit 2
    ;;
esac
