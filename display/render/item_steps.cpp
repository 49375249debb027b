/*
 * Implements the per-item steps: each resets the painter first, measuring returns the placed
 * rectangle or its draw area, and drawing translates to the place and clips to the draw area
 * inside a pushed painter state.
 */
#include "display/render/item_steps.h"

void ResetPainterState(ItemPainter& painter) {
  painter.ResetFont();
  painter.ResetPen();
  painter.ResetBrush();
  painter.SetTextHint(TextHint::AntiAlias, false);
}

wxPoint PlaceOf(const TableItemHud& item, const RenderSpec& spec) { return spec.place ? spec.place(item) : wxPoint(); }

wxRect DrawArea(const TableItemHud& item, wxPoint at) {
  wxRect area = item.DrawnRect();
  area.Offset(at);
  // Example: a drawn rectangle (2, 3, 40, 20) at (100, 50) becomes (102, 53, 40, 20), then (96,
  // 47, 52, 32) after widening by 6 on every side.
  return area.Inflate(kDrawMargin);
}

wxRect MeasureAndPlace(ItemPainter& painter, TableItemHud& item, const RenderSpec& spec) {
  ResetPainterState(painter);
  painter.SetTranslucencyShown(spec.translucencyShown);
  item.Measure(painter, spec.scale);
  return wxRect(PlaceOf(item, spec), item.GetSize());
}

wxRect MeasureDrawArea(ItemPainter& painter, TableItemHud& item, const RenderSpec& spec) {
  return DrawArea(item, MeasureAndPlace(painter, item, spec).GetTopLeft());
}

void DrawItemAt(ItemPainter& painter, TableItemHud& item, wxPoint at, int drawFlags) {
  ResetPainterState(painter);
  painter.PushState();
  painter.Translate(at.x, at.y);
  // Taken at the origin because the translation already moves the painter to the place; PopState
  // then undoes both translation and clip.
  const wxRect area = DrawArea(item, wxPoint());
  painter.Clip(area.x, area.y, area.width, area.height);
  item.Draw(painter, drawFlags);
  painter.PopState();
}
