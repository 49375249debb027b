#!/usr/bin/env bash
# The layer check against small trees: each case puts one include into one
# file and expects the check to pass, or to fail naming that file, its line
# and the rule it breaks.
set -uo pipefail
check=$(cd "$(dirname "$0")" && pwd)/check_layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect <file> <included path> <rule text, empty when the include is allowed>
expect() {
  local file=$1 include=$2 rule=$3 root out status
  root=$(mktemp -d "$work/tree.XXXX")
  mkdir -p "$root/$(dirname "$file")"
  printf '#pragma once\n\n#include "%s"\n' "$include" >"$root/$file"
  out=$("$check" "$root" 2>&1)
  status=$?
  if [ -z "$rule" ]; then
    if ((status != 0)); then
      echo "FAIL: $file including $include was refused: $out"
      failed=1
    fi
  elif ((status == 0)) || ! grep -qF "$file:3:" <<<"$out" || ! grep -qF "$rule" <<<"$out"; then
    echo "FAIL: $file including $include should break \"$rule\"; got: $out"
    failed=1
  fi
}

expect display/paint/a.h display/items/item_table.h "display/paint/ never includes"
expect display/paint/a.h display/render/damage_region.h "display/paint/ never includes"
expect display/items/a.h display/render/cover_renderer.h "display/items/ never includes"
expect display/items/a.h display/windows/cover_layout.h "display/items/ never includes"
expect display/items/a.h display/menus/wx_menu.h "display/items/ never includes"
expect display/render/a.cpp display/menus/menu_model.h "display/render/ never includes"
expect display/render/a.cpp display/windows/window_cover.h "display/render/ never includes"
expect display/menus/a.cpp display/render/render_pipeline.h "display/menus/ never includes"
expect display/menus/a.cpp display/windows/window_cover.h "display/menus/ never includes"
expect display/windows/a.cpp display/updater/window_updater_hud.h "display/windows/ never includes"
expect display/items/a.h display/paint/argb.h ""
expect display/render/a.cpp display/items/item_table.h ""
expect display/windows/a.cpp display/render/render_pipeline.h ""
expect display/windows/a.cpp display/menus/wx_menu.h ""
expect display/updater/a.cpp display/windows/window_cover.h ""
expect core/a.h display/paint/argb.h "core/ never includes a higher layer"

if ((failed)); then
  exit 1
fi
echo "layer check cases passed"
