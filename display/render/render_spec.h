// What a render of items needs to know about the picture it makes: its size
// (or how to fit it), where each item goes, what lies below them, the scales
// and the draw flags. Plain data, filled by the window that renders; the
// render calls `fit`, `place` and `background` on the GUI thread, the first
// two with the item-table lock held.
#pragma once

#include <functional>

#include <wx/gdicmn.h>

#include "display/items/table_item_hud.h"
#include "display/render/picture_push.h"

struct RenderSpec {
  // The picture's size when it is known before measuring (a cover).
  wxSize size;
  // Otherwise the size from the measured items (a popup fits its rows).
  std::function<wxSize(const ItemList& items)> fit;
  // The top-left corner of a measured item on the picture; (0, 0) when empty.
  std::function<wxPoint(const TableItemHud& item)> place;
  // Paints below every item; may be empty.
  std::function<void(ItemPainter& painter, wxSize size)> background;
  ScaleRecord scale;
  int drawFlags = kDrawFromCover;
  // The window system shows the picture's translucency (ItemPainter::
  // TranslucencyShown); a render that changes it must draw every item anew.
  bool translucencyShown = true;
};
