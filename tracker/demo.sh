#!/usr/bin/env bash
# The demo: the tracker stand-in creates the channels and starts the HUD, which
# connects; the stand-in names the HUD's log file, pings it, lays a HUD over a
# demo table (player groups with statistics, the menu icon, a message and a
# board of cards), a click opens a player's popup, a screenshot is saved as
# demo.png, and the stand-in stops the HUD.
#   tracker/demo.sh BUILD_DIR       (called by ./run demo)
# Without a $DISPLAY it runs itself again under a private Xvfb.
set -euo pipefail
BUILD=$(cd "${1:?usage: demo.sh BUILD_DIR}" && pwd)
ROOT=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${DISPLAY:-}" ]; then
  echo "# no DISPLAY: running the demo under Xvfb"
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$BUILD"
fi

OUT=$ROOT/demo-out
mkdir -p "$OUT"
LOG=$OUT/hud.log
rm -f "$LOG"
# Private channel names, so a real tracker or another demo is never disturbed.
PREFIX="demo$$_"
SCRIPT=$OUT/demo-script.txt
SHOT=$ROOT/demo.png
MENU_SHOT=$ROOT/demo-menu.png
rm -f "$SHOT" "$MENU_SHOT"
source "$ROOT/tracker/demo_hud.sh"

# A compositing manager, when installed, so transparency looks as on a desktop.
COMPOSITOR=""
if command -v xcompmgr >/dev/null 2>&1; then
  xcompmgr >/dev/null 2>&1 &
  COMPOSITOR=$!
fi
demo_table_start "$OUT"
demo_icon "$OUT/data"
demo_deck "$OUT/data"
echo "# demo table window $DEMO_TABLE_ID"

{
  echo "echo the HUD has connected to both channels"
  echo "option Logging s:\"$LOG\" s:\"demo\""
  echo "echo ping round trips:"
  echo "ping 3"
  echo "echo a HUD over the demo table"
  demo_hud_script "$DEMO_TABLE_ID" "$OUT/data"
  echo "echo HUD drawn"
  echo "sleep 5"
  echo "echo asking the HUD to stop"
  echo "stop"
} >"$SCRIPT"

# The screenshot, once the HUD's cover is over the table and drawn.
(
  for _ in $(seq 300); do
    grep -q "Cover object created" "$LOG" 2>/dev/null && break
    sleep 0.1
  done
  sleep 2
  # A click on Alice's panel opens her popup (the click counts 200 ms later).
  if command -v xdotool >/dev/null 2>&1; then
    xdotool mousemove --sync 302 224 click 1 >/dev/null 2>&1 || true
    sleep 1
  fi
  import -window root -crop 1040x720+80+40 +repage "$SHOT" 2>/dev/null || true
  # The flag menu of the icon's left half, with the last hand's tags.
  if command -v xdotool >/dev/null 2>&1; then
    xdotool mousemove 1 1 mousemove --sync 593 103 click 1 sleep 0.4 key --delay 80 Down Down Right >/dev/null 2>&1 || true
    sleep 0.5
    import -window root -crop 1040x720+80+40 +repage "$MENU_SHOT" 2>/dev/null || true
    xdotool key Escape sleep 0.1 key Escape >/dev/null 2>&1 || true
  fi
) &
SHOOTER=$!

echo "# starting the tracker stand-in with $BUILD/ArdentviewHud"
status=0
"$BUILD/tracker/hud-tracker" --prefix "$PREFIX" --attach-timeout 30 \
  --start "$BUILD/ArdentviewHud" "$SCRIPT" || status=$?
wait "$SHOOTER" || true
demo_table_stop
[ -n "$COMPOSITOR" ] && kill "$COMPOSITOR" 2>/dev/null || true

echo
echo "# the HUD's log ($LOG):"
if [ -f "$LOG" ]; then
  tr -d '\r' <"$LOG" | sed 's/^/  /'
else
  echo "  (no log file was written)"
fi
echo
echo "HUD log: $LOG"
[ -f "$MENU_SHOT" ] && echo "Screenshot of the flag menu: $MENU_SHOT"
if [ -f "$SHOT" ]; then echo "Screenshot: $SHOT"; else echo "No screenshot was saved" >&2; status=1; fi
exit "$status"
