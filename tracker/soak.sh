#!/usr/bin/env bash
# Random-command soak: a test table, the HUD under the stand-in, and COUNT
# random item, updater and string-list commands (some naming the real table),
# with a ping every 500 commands. Passes when the HUD answered every ping and
# ended with status 0 on the final stop.
#   tracker/soak.sh BUILD_DIR [COUNT] [SEED]     (needs an X display)
set -euo pipefail
BUILD=$(cd "$1" && pwd); COUNT=${2:-400000}; SEED=${3:-1}
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=$(mktemp -d)
trap 'echo quit >&7 2>/dev/null || true; rm -rf "$OUT"' EXIT
mkfifo "$OUT/table.in"
"$BUILD/tracker/testtable/hud-testtable" --geometry 960x640+50+50 <"$OUT/table.in" >"$OUT/table.out" &
exec 7>"$OUT/table.in"
for _ in $(seq 100); do
  TABLE=$(sed -n 's/^ready \([0-9]*\)$/\1/p' "$OUT/table.out" | head -1)
  [ -n "$TABLE" ] && break
  sleep 0.1
done
python3 "$HERE/make_soak_script.py" "$COUNT" "$SEED" "$OUT/hud.log" "$TABLE" >"$OUT/script.txt"
# Every "ping N" line asks N round trips; each is reported on a line of its own.
pings=$(awk '$1 == "ping" {n += $2} END {print n}' "$OUT/script.txt")
status=0
"$BUILD/tracker/hud-tracker" --prefix "soak_$$_" --start "$BUILD/ArdentviewHud" "$OUT/script.txt" >"$OUT/out.txt" 2>&1 || status=$?
answered=$(grep -c '^# ping [0-9]*:' "$OUT/out.txt" || true)
echo "$COUNT commands; $answered of $pings pings answered; slowest round trip:" \
  "$(grep '^# ping [0-9]*:' "$OUT/out.txt" | awk '{print $4}' | sort -n | tail -1) us"
tail -1 "$OUT/out.txt"
[ "$status" = 0 ] && [ "$answered" = "$pings" ] && grep -q "ended with status 0" "$OUT/out.txt"
