#!/usr/bin/env bash
# The demo: the tracker stand-in creates the channels and starts the HUD, which
# connects; the stand-in names the HUD's log file, pings it and stops it.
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
cat >"$SCRIPT" <<SCRIPT_END
echo the HUD has connected to both channels
option Logging s:"$LOG" s:"demo"
echo ping round trips:
ping 3
echo asking the HUD to stop
stop
SCRIPT_END

echo "# starting the tracker stand-in with $BUILD/ArdentviewHud"
status=0
"$BUILD/tracker/hud-tracker" --prefix "$PREFIX" --attach-timeout 30 \
  --start "$BUILD/ArdentviewHud" "$SCRIPT" || status=$?

echo
echo "# the HUD's log ($LOG):"
if [ -f "$LOG" ]; then
  tr -d '\r' <"$LOG" | sed 's/^/  /'
else
  echo "  (no log file was written)"
fi
echo
echo "HUD log: $LOG"
exit "$status"
