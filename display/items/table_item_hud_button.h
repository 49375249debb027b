#pragma once
// TableItemHudButton (item type 5): a grey push button inside a group, with a
// caption or, for a label "{IMG:name}", a 16 x 16 icon from Images/Hud/. The
// buttons named "Okay", "Next" and "Prev" drive the table-select list of the
// table they are shown on.

#include "display/items/table_item_hud.h"
#include "display/paint/font_spec.h"

#include <memory>

class TableItemHudButton : public TableItemHud {
 public:
  TableItemHudButton(int id, const wxString& name, const wxString& label);

  void Measure(ItemPainter& painter, const ScaleRecord& scale) override;
  void Draw(ItemPainter& painter, int drawFlags) override;
  bool OnClick(ItemHost& host, wxPoint point, int extra) override;

 private:
  bool IsIconLabel() const;

  const wxString label_;
  wxString icon_;
  bool iconValid_ = false;
  // The caption laid out at the last Measure's font; made and freed on the
  // GUI thread (the item is deleted there).
  std::unique_ptr<TextLayout> caption_;
};

// TableItemHudHorzLine (item type 7): a one-pixel rule as wide as its group
// makes it.
class TableItemHudHorzLine : public TableItemHud {
 public:
  TableItemHudHorzLine(int id, Argb lineColour, Argb secondColour);

  void SetAlpha(std::uint8_t alpha) override;
  void Measure(ItemPainter& painter, const ScaleRecord& scale) override;
  void Draw(ItemPainter& painter, int drawFlags) override;

 private:
  Argb lineColour_;
  Argb secondColour_;
};

// TableItemHudNewLine (item type 6): starts a new line in its group's layout;
// draws nothing and takes no clicks.
class TableItemHudNewLine : public TableItemHud {
 public:
  explicit TableItemHudNewLine(int id) : TableItemHud(id, kItemNewLine, "NewLine", 0) {}
};
