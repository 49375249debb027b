# Sourced by demo.sh: the demo table and the HUD the stand-in shows on it.
#   demo_table_start OUT        starts hud-testtable; sets DEMO_TABLE_ID
#   demo_table_stop             closes it
#   demo_hud_script TABLE DATA  prints the stand-in script lines of the HUD
#   demo_icon DATA              writes the menu icon image under DATA

demo_table_start() {
  local out=$1
  rm -f "$out/table.in" "$out/table.out"
  mkfifo "$out/table.in"
  "$BUILD/tracker/testtable/hud-testtable" --geometry 960x640+120+80 --colour 1B5E20 \
    --title "Demo table — Zürich ♠ 1/2" <"$out/table.in" >"$out/table.out" &
  DEMO_TABLE_PID=$!
  exec 7>"$out/table.in"  # keeps the table's input open
  DEMO_TABLE_ID=""
  for _ in $(seq 100); do
    DEMO_TABLE_ID=$(sed -n 's/^ready \([0-9]*\)$/\1/p' "$out/table.out" | head -1)
    [ -n "$DEMO_TABLE_ID" ] && break
    sleep 0.1
  done
  [ -n "$DEMO_TABLE_ID" ] || { echo "# the demo table did not start" >&2; return 1; }
}

demo_table_stop() {
  echo quit >&7 2>/dev/null || true
  exec 7>&-
  wait "$DEMO_TABLE_PID" 2>/dev/null || true
}

demo_icon() {
  local dir=$1/Images/Hud
  mkdir -p "$dir"
  convert -size 28x28 xc:none -fill '#F2C230' -stroke '#5D4300' -strokewidth 2 \
    -draw 'roundrectangle 1,1 26,26 6,6' -fill '#5D4300' -stroke none \
    -draw 'rectangle 7,8 20,10' -draw 'rectangle 7,13 20,15' -draw 'rectangle 7,18 20,20' "$dir/hud_main.png"
}

# A text item (code 5, create of type 4) in white on no background.
demo_text() { # id text colour
  echo "cmd 5 y:')' u:$1 y:4 s:\"\" s:\"\" u:$3 u:0xFF000000 b:1 i:10 i:70 i:90 i:92 b:0 s:\"DejaVu Sans\" s:\"$2\" b:1 u:0 s:\"stat\" b:1 u:0 i:0 i:1"
}

demo_hud_script() {
  local table=$1 data=$2 key=1
  echo "option DataDirectory s:\"$data\""
  echo "cmd 4 y:0 u:$key u:$table s:\"Default\" s:\"Default|Tight|Loose\" i:960 i:640 u:0 u:3"
  local -a names=("Alice" "Bob" "Chen" "Dana" "Emil" "Fatima")
  local -a xs=("-0.62" "0.0" "0.62" "0.62" "0.0" "-0.62")
  local -a ys=("-0.55" "-0.72" "-0.55" "0.45" "0.62" "0.45")
  local -a vpip=("23" "41" "12" "30" "18" "55")
  local -a pfr=("18" "9" "10" "22" "15" "6")
  local i base
  for i in 0 1 2 3 4 5; do
    base=$((100 + i * 10))
    demo_text $((base + 1)) "${names[$i]}" 0xFFFFFFFF
    demo_text $((base + 2)) "VPIP ${vpip[$i]} / PFR ${pfr[$i]}" 0xFF7CFC00
    demo_text $((base + 3)) "" 0xFFFFD54F
    echo "cmd 5 y:',' u:$((base + 3)) s:\"{HANDNO:${i}4711}Hands $((120 + i * 37))\""
    echo "cmd 5 y:')' u:$base y:9 s:\"player\" i:1 i:1 d:0.85 u:0xD0202428 s:\"\" u:0xFFFFFFFF u:0 i:3 u:$((base + 1)) u:$((base + 2)) u:$((base + 3))"
    echo "cmd 5 y:'+' u:$base d:${xs[$i]} d:${ys[$i]}"
    echo "cmd 4 y:3 u:$key u:$base"
    echo "cmd 4 y:5 u:$key u:$base"
  done
  echo "cmd 4 y:8 u:$key s:\"Default\" u:0"
  echo "cmd 4 y:9 u:$key d:0.0 d:-0.93"
  echo "cmd 4 y:15 u:$key s:\"Demo HUD: six players, statistics from the stand-in\""
  echo "cmd 4 y:16 u:$key d:0.0 d:0.05"
  echo "cmd 4 y:17 u:$key u:0xFFFFFFFF u:0xC0303A80"
  echo "cmd 4 y:2 u:$key"
}
