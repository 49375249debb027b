#!/usr/bin/env bash
# The demo: the tracker stand-in creates the channels and starts the HUD, which
# connects; the stand-in names the HUD's log file, pings it, lays a HUD over a
# demo table (player groups with statistics and notes, the menu icon, a
# message and a board of cards, three finished hands). Screenshots: a
# player's popup (demo.png), the flag menu (demo-menu.png), a player's notes
# dialog (demo-notes.png) and the hand history viewer beside the table
# (demo-viewer.png); then the stand-in stops the HUD.
#   tracker/demo.sh BUILD_DIR       (called by ./run demo)
# Without a $DISPLAY it runs itself again under a private Xvfb.
set -euo pipefail
BUILD=$(cd "${1:?usage: demo.sh BUILD_DIR}" && pwd)
ROOT=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${DISPLAY:-}" ]; then
  echo "# no DISPLAY: running the demo under Xvfb"
  exec xvfb-run -a -s "-screen 0 1680x1200x24" "$0" "$BUILD"
fi

OUT=$ROOT/demo-out
mkdir -p "$OUT"
LOG=$OUT/hud.log
rm -f "$LOG"
# Private channel names, so a real tracker or another demo is never disturbed.
PREFIX="demo$$_"
SCRIPT=$OUT/demo-script.txt
SETTINGS=$OUT/hud.ini
SHOT=$ROOT/demo.png
MENU_SHOT=$ROOT/demo-menu.png
NOTES_SHOT=$ROOT/demo-notes.png
VIEWER_SHOT=$ROOT/demo-viewer.png
rm -f "$SHOT" "$MENU_SHOT" "$NOTES_SHOT" "$VIEWER_SHOT"
source "$ROOT/tracker/demo_hud.sh"

# A compositing manager, when installed, so transparency looks as on a desktop.
COMPOSITOR=""
if command -v xcompmgr >/dev/null 2>&1; then
  xcompmgr >/dev/null 2>&1 &
  COMPOSITOR=$!
fi
demo_table_start "$OUT"
# The data folder holds every image the HUD shows, all made here.
rm -rf "$OUT/data"
demo_icon "$OUT/data"
demo_deck "$OUT/data"
demo_images "$OUT/data"
demo_settings "$SETTINGS"
echo "# demo table window $DEMO_TABLE_ID"

{
  echo "echo the HUD has connected to both channels"
  echo "option Logging s:\"$LOG\" s:\"demo\""
  echo "echo ping round trips:"
  echo "ping 3"
  echo "echo a HUD over the demo table"
  demo_hud_script "$DEMO_TABLE_ID" "$OUT/data" "$SETTINGS"
  echo "echo HUD drawn"
} >"$SCRIPT"

# The stand-in reads the script from a pipe: the stop follows once the
# screenshots are taken, however long they take.
rm -f "$OUT/tracker.in"
mkfifo "$OUT/tracker.in"
echo "# starting the tracker stand-in with $BUILD/ArdentviewHud"
"$BUILD/tracker/hud-tracker" --prefix "$PREFIX" --attach-timeout 30 \
  --start "$BUILD/ArdentviewHud" - <"$OUT/tracker.in" &
TRACKER=$!
exec 8>"$OUT/tracker.in"
cat "$SCRIPT" >&8 || true

# A window of ours by its title, waited for up to 10 s; empty when none.
window_named() {
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

# The screenshots, once the HUD's cover is over the table and drawn.
for _ in $(seq 300); do
  grep -q "Cover object created" "$LOG" 2>/dev/null && break
  sleep 0.1
done
sleep 2
if command -v xdotool >/dev/null 2>&1; then
  # A click on Alice's panel opens her popup (the click counts 200 ms later).
  xdotool mousemove --sync 302 224 click 1 >/dev/null 2>&1 || true
  sleep 1
  import -window root -crop 1040x720+80+40 +repage "$SHOT" 2>/dev/null || true
  # The flag menu of the icon's left half, with the tags of the hand in progress.
  xdotool mousemove 1 1 mousemove --sync 593 103 click 1 sleep 0.4 key --delay 80 Down Down Down Right >/dev/null 2>&1 || true
  sleep 1
  import -window root -crop 1560x720+80+40 +repage "$MENU_SHOT" 2>/dev/null || true
  xdotool key Escape sleep 0.1 key Escape >/dev/null 2>&1 || true
  sleep 0.3
  # Alice's notes: a click on her note icon opens the dialog.
  xdotool mousemove --sync 217 222 click 1 >/dev/null 2>&1 || true
  NOTES=$(window_named "Notes for Alice")
  if [ -n "$NOTES" ]; then
    sleep 1
    import -window root -crop 1040x720+80+40 +repage "$NOTES_SHOT" 2>/dev/null || true
    xdotool windowfocus --sync "$NOTES" key Escape >/dev/null 2>&1 || true
  fi
  sleep 0.3
  # The hand history viewer, from the first entry of the flag menu, beside the table.
  xdotool mousemove 1 1 mousemove --sync 593 103 click 1 sleep 0.4 key --delay 80 Down Return >/dev/null 2>&1 || true
  VIEWER=$(window_named "Hands for Demo table")
  if [ -n "$VIEWER" ]; then
    # The pointer off the icon, so that no tooltip covers the table.
    xdotool mousemove 1 1 >/dev/null 2>&1 || true
    sleep 1.5
    import -window root -crop 1560x1160+80+40 +repage "$VIEWER_SHOT" 2>/dev/null || true
  fi
fi

echo "echo asking the HUD to stop" >&8 2>/dev/null || true
echo "stop" >&8 2>/dev/null || true
exec 8>&-
status=0
wait "$TRACKER" || status=$?
rm -f "$OUT/tracker.in"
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
for picture in "$MENU_SHOT" "$NOTES_SHOT" "$VIEWER_SHOT"; do
  if [ -f "$picture" ]; then echo "Screenshot: $picture"; else echo "No screenshot $picture was saved" >&2; fi
done
if [ -f "$SHOT" ]; then echo "Screenshot: $SHOT"; else echo "No screenshot was saved" >&2; status=1; fi
exit "$status"
