# Sourced by demo.sh: the demo table and the HUD the stand-in shows on it.
#   demo_table_start OUT        starts hud-testtable; sets DEMO_TABLE_ID
#   demo_table_stop             closes it
#   demo_hud_script TABLE DATA  prints the stand-in script lines of the HUD
#   demo_icon DATA              writes the menu icon image under DATA
#   demo_deck DATA              writes a four-colour deck image under DATA
#   demo_images DATA            writes the other images the surfaces use: the
#                               icons of menus and dialogs, the icon's other
#                               states, the viewer's card pictures
#   demo_settings FILE          writes the settings file the demo names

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
  mkdir -p "$1/Images/Tags"
  convert -size 16x16 xc:none -fill '#E53935' -draw 'circle 8,8 8,2' "$1/Images/Tags/bluff.png"
  convert -size 16x16 xc:none -fill '#43A047' -draw 'circle 8,8 8,2' "$1/Images/Tags/value.png"
  local dir=$1/Images/Hud
  mkdir -p "$dir"
  convert -size 28x28 xc:none -fill '#F2C230' -stroke '#5D4300' -strokewidth 2 \
    -draw 'roundrectangle 1,1 26,26 6,6' -fill '#5D4300' -stroke none \
    -draw 'rectangle 7,8 20,10' -draw 'rectangle 7,13 20,15' -draw 'rectangle 7,18 20,20' "$dir/hud_main.png"
  # The note icon, tinted by the HUD with each player's note colour.
  convert -size 12x12 xc:none -fill '#D8D8D8' -stroke '#404040' -draw 'rectangle 1,1 9,10' \
    -draw 'line 3,4 7,4' -draw 'line 3,7 7,7' "$dir/notes-n.png"
}

# 13 ranks by 4 suits (clubs green, diamonds blue, hearts red, spades black)
# of 30 x 42 faces, where the cards item of the first host looks for its deck.
demo_deck() {
  local dir=$1/Themes/Default/Deck
  mkdir -p "$dir"
  local -a args=() colours=("#1B8A2E" "#1F5FD0" "#D02020" "#202020")
  local ranks=23456789TJQKA suit rank x y
  for suit in 0 1 2 3; do
    for rank in $(seq 0 12); do
      x=$((rank * 30)) y=$((suit * 42))
      args+=(-fill white -stroke '#909090' -draw "roundrectangle $((x + 1)),$((y + 1)) $((x + 28)),$((y + 40)) 3,3")
      args+=(-fill "${colours[$suit]}" -stroke none -draw "text $((x + 8)),$((y + 28)) '${ranks:$rank:1}'")
    done
  done
  convert -size 390x168 xc:none -font DejaVu-Sans-Bold -pointsize 20 "${args[@]}" "$dir/cards-4.png"
}

# Everything else the surfaces show, ours and plain: 16 x 16 icons and the
# check mark of checked tags, the menu icon's replayer and off states, and the
# card pictures of the hand history viewer cut from the deck (card_Ah.png, and
# mini_Ah.png at half size).
demo_images() {
  local data=$1 icons=$1/Images/Icons hud=$1/Images/Hud deck=$1/Themes/Default/Deck
  mkdir -p "$icons"
  local icon glyph colour
  while read -r icon colour glyph; do
    convert -size 16x16 xc:none -fill "$colour" -draw 'roundrectangle 0,0 15,15 3,3' \
      -fill white -font DejaVu-Sans-Bold -pointsize 10 -gravity center -annotate +0+0 "$glyph" "$icons/$icon.png"
  done <<'ICONS'
buddy #1565C0 B
buddy_lo #90A4AE B
tag_yellow #F9A825 T
text_bold #37474F B
text_italic #37474F I
text_underline #37474F U
arrow_undo #5D4037 <
arrow_redo #5D4037 >
hf_forums #6A1B9A F
hf_rich #00838F R
hf_text #455A64 T
direction_prev #283593 <
direction_next #283593 >
ICONS
  # The check mark laid over a checked tag's own image: a mark on transparent
  # pixels, so the tag's colour shows around it.
  convert -size 16x16 xc:none -fill none -stroke white -strokewidth 4 -draw 'polyline 2,10 5,13 11,6' \
    -stroke '#2E7D32' -strokewidth 2 -draw 'polyline 2,10 5,13 11,6' "$icons/sml_check.png"
  convert "$hud/hud_main.png" -modulate 100,0 "$hud/hud_off.png"
  convert "$hud/hud_main.png" -modulate 100,100,40 "$hud/hud_replayer.png"
  local ranks=23456789TJQKA suits=cdhs n=0 size
  for size in card mini; do
    local source="$deck/cards-4.png" tile=30x42
    if [ "$size" = mini ]; then
      convert "$deck/cards-4.png" -resize 50% "$data/mini-deck.png"
      source="$data/mini-deck.png" tile=15x21
    fi
    convert "$source" -crop "$tile" +repage "$data/tile-%02d.png"
    for n in $(seq 0 51); do
      mv "$data/tile-$(printf %02d "$n").png" "$deck/${size}_${ranks:$((n % 13)):1}${suits:$((n / 13)):1}.png"
    done
  done
  rm -f "$data/mini-deck.png"
}

# The settings file: the viewer's size, so that it fits beside the table.
demo_settings() {
  printf '[HandHistoryViewer]\r\nSize=540,1100\r\n[HandFormatting]\r\nDisplayChipsInBB=N\r\nDisplayRake=Y\r\n' >"$1"
}

# A hand record as one string argument of a script line: its elements
# directly adjacent on one line, quotes escaped.
demo_hand_record() {
  tr -d '\n' <"$1" | sed 's/\\/\\\\/g; s/"/\\"/g'
}

# A text item on no background (the rest of its create keeps the defaults:
# bold 10-point "DejaVu Sans").
demo_text() { # id text colour
  echo "create text $1 textColour=$3 text=\"$2\""
}

demo_hud_script() {
  local table=$1 data=$2 key=1
  echo "option DataDirectory s:\"$data\""
  [ -n "${3:-}" ] && echo "option ConfigFile s:\"$3\""
  # Flags 115 (0x73): fitted cover (3), "Display Last Hand" (0x10), hand tags
  # (0x20) and the hand history viewer (0x40).
  echo "create updater $key tableWindow=$table profiles=\"Default|Tight|Loose\" baseWidth=960 baseHeight=640 flags=115"
  local -a names=("Alice" "Bob" "Chen" "Dana" "Emil" "Fatima")
  local -a xs=("-0.62" "0.0" "0.62" "0.62" "0.0" "-0.62")
  local -a ys=("-0.55" "-0.72" "-0.55" "0.45" "0.62" "0.45")
  local -a vpip=("23" "41" "12" "30" "18" "55")
  local -a pfr=("18" "9" "10" "22" "15" "6")
  local -a notes=("Calls 3bets light" "" "Folds to cbets;[F] floats" "" "Tilts after losing a big pot" "")
  local -a colours=("1" "0" "4" "0" "7" "3")
  local i base
  for i in 0 1 2 3 4 5; do
    base=$((100 + i * 10))
    demo_text $((base + 1)) "${names[$i]}" 0xFFFFFFFF
    demo_text $((base + 2)) "VPIP ${vpip[$i]} / PFR ${pfr[$i]}" 0xFF7CFC00
    demo_text $((base + 3)) "" 0xFFFFD54F
    echo "item $((base + 3)) text s:\"{HANDNO:${i}4711}Hands $((120 + i * 37))\""
    echo "item $((base + 4)) create y:8"
    echo "item $((base + 4)) note_data i:7 s:\"${names[$i]}\" s:\"\" i:${colours[$i]} s:\"${notes[$i]}\" b:0 i:1 i:1 i:$((i + 2)) s:\"3bets light\""
    echo "create group $base name=player opacity=0.85 backgroundColour=0xD0202428 members=$((base + 1)),$((base + 4)),$((base + 2)),$((base + 3))"
    echo "item $base player s:\"${names[$i]}\" u:0"
    echo "item $base position d:${xs[$i]} d:${ys[$i]}"
    echo "updater $key additem u:$base"
    echo "updater $key showitem u:$base"
  done
  # Alice's note as the notes dialog writes it (rich text with a bold and a
  # red part), and automatic notes for several streets.
  local rich='<?xml version=\"1.0\" encoding=\"UTF-8\"?><richtext version=\"1.0.0.0\" xmlns=\"http://www.wxwidgets.org\"><paragraphlayout><paragraph><text fontweight=\"700\">Calls 3bets light</text><text> from the blinds, </text><text textcolor=\"#C62828\">folds to 4bets</text><text>.</text></paragraph><paragraph><text>Bluffs missed draws on the river.</text></paragraph></paragraphlayout></richtext>'
  echo "item 104 note_data i:7 s:\"Alice\" s:\"\" i:1 s:\"$rich\" b:0 i:4 i:0 i:14 s:\"Calls 3bets out of position\" i:1 i:6 s:\"Limps from early position\" i:2 i:9 s:\"Folds to c-bets on wet boards\" i:4 i:3 s:\"Bluffs missed draws\""
  # Alice's panel opens a popup of two pages, statistics and hands.
  demo_text 201 "VPIP 23  PFR 18  3B 7.5" 0xFFFFFFFF
  demo_text 202 "Fold to 3B 55  C-bet 70" 0xFFB0E0FF
  demo_text 211 "Hands 120  Won \$312" 0xFFFFFFFF
  echo "create group 200 name=Stats layout=1 spacing=2 opacity=1.0 backgroundColour=0xF0202428 members=201,202"
  echo "create group 210 name=Hands layout=1 spacing=2 opacity=1.0 backgroundColour=0xF0202428 members=211"
  echo "item 100 add_child u:200"
  echo "item 100 add_child u:210"
  # The board: five cards (item type 2) with the pot and the hero's equities.
  echo "item 300 create y:2 d:0.0 d:0.3 d:1.0 b:0"
  echo "item 300 cards s:\"Ah,Kd,7c,7s,2h\" s:\"\$\" d:12.5 d:0.62 d:0.3 d:0.08"
  echo "updater $key additem u:300"
  echo "updater $key showitem u:300"
  echo "updater $key profile s:\"Default\" u:0"
  echo "updater $key menupos d:0.0 d:-0.93"
  echo "updater $key msgtext s:\"Demo HUD: six players, statistics from the stand-in\""
  echo "updater $key msgpos d:0.0 d:0.05"
  echo "updater $key msgcolours u:0xFFFFFFFF u:0xC0303A80"
  # Two hand tags and three finished hands for the flag menu and the viewer.
  echo "cmd 6 y:53 i:2 s:\"Bluff\" s:\"bluff.png\" s:\"Value bet\" s:\"value.png\""
  local hands=$ROOT/tracker/demo_hands
  echo "cmd 4 y:11 u:$key s:\"4713\" s:\"\" s:\"8d 3c\" s:\"Emil:9\" s:\"$(demo_hand_record "$hands/4713.xml")\""
  echo "cmd 4 y:11 u:$key s:\"4714\" s:\"Jh 7h 2c 7d 4h\" s:\"Qc 4s\" s:\"Dana:100:a flush\" s:\"$(demo_hand_record "$hands/4714.xml")\""
  echo "cmd 4 y:11 u:$key s:\"4715\" s:\"Ah 9d 4c Td 2s\" s:\"Ac Tc\" s:\"Bob:186:three of a kind;Chen:120:two pair\" s:\"$(demo_hand_record "$hands/4715.xml")\""
  echo "updater $key redraw"
}
