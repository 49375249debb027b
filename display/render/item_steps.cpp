#include "display/render/item_steps.h"
#include <cstdlib>

void ResetPainterState(ItemPainter& painter) {
  painter.ResetFont();
  painter.ResetPen();
  painter.ResetBrush();
  painter.SetTextHint(TextHint::AntiAlias, false);
}

wxPoint PlaceOf(const TableItemHud& item, const RenderSpec& spec) { return spec.place ? spec.place(item) : wxPoint(); }

wxRect DrawArea(const wxRect& place) { return wxRect(place).Inflate(kDrawMargin); }

wxRect MeasureAndPlace(ItemPainter& painter, TableItemHud& item, const RenderSpec& spec) {
  ResetPainterState(painter);
  item.Measure(painter, spec.scale);
  return wxRect(PlaceOf(item, spec), item.GetSize());
}

void DrawItemAt(ItemPainter& painter, TableItemHud& item, wxPoint at, int drawFlags) {
  ResetPainterState(painter);
  painter.PushState();
  painter.Translate(at.x, at.y);
  const wxRect area = DrawArea(wxRect(wxPoint(), item.GetSize()));
  static bool noclip = getenv("EXP_NOCLIP");
  if (!noclip) painter.Clip(area.x, area.y, area.width, area.height);
  item.Draw(painter, drawFlags);
  painter.PopState();
}
