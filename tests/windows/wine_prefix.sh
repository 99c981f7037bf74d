#!/bin/sh
# The Wine prefix of a test run: `start` makes it afresh (a 64-bit prefix; no desktop menu
# entries for the shortcuts an installer makes), `stop` ends its Wine server. Only the prefix
# named is touched.
# Usage: wine_prefix.sh start|stop PREFIX
set -u
what=${1:?usage: wine_prefix.sh start|stop PREFIX}
WINEPREFIX=${2:?usage: wine_prefix.sh start|stop PREFIX}
WINEDEBUG=-all
WINEDLLOVERRIDES="winemenubuilder.exe=d"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
case $what in
start)
  command -v wine >/dev/null 2>&1 || { echo "wine is not installed"; exit 1; }
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null
    rm -rf "$WINEPREFIX"
  fi
  # The Wine server outlives the commands that start it: it must not hold the test's output
  # open, or the test would not end until the server does. What wineboot says goes to a log.
  log="$WINEPREFIX.log"
  wineboot -i </dev/null >"$log" 2>&1 || { cat "$log"; exit 1; }
  wineserver -w
  [ -f "$WINEPREFIX/system.reg" ] || { cat "$log"; echo "wineboot made no prefix at $WINEPREFIX"; exit 1; }
  # The server stays up between the tests that follow, and two minutes after the last; so do
  # the services Wine starts with the first program, which are started here without the test's
  # output too.
  wineserver -p120 </dev/null >/dev/null 2>&1 &
  wine cmd /c exit 0 </dev/null >/dev/null 2>&1
  ;;
stop)
  [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
  exit 0
  ;;
*)
  echo "usage: wine_prefix.sh start|stop PREFIX" >&2
  exit 2
  ;;
esac
