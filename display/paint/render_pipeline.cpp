#include "display/paint/render_pipeline.h"

#include <cairo.h>

#include "core/log.h"
#include "display/items/item_table.h"
#include "display/paint/cover_canvas.h"
#include "display/paint/gc_painter.h"

namespace {

void MeasureAll(const ItemList& items, ItemPainter& painter, const ScaleRecord& scale) {
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!*it) continue;
    ItemTableLock tableLock(ItemTableMutex());
    ResetPainterState(painter);
    (*it)->Measure(painter, scale);
  }
}

// The picture's size: given, or fitted to the items measured on a scratch
// canvas (measuring needs a context, the real canvas needs the size).
wxSize PictureSize(const ItemList& items, const RenderSpec& spec) {
  if (!spec.fit) return spec.size;
  MeasureItems(items, spec.scale);
  ItemTableLock tableLock(ItemTableMutex());
  return spec.fit(items);
}

}  // namespace

void MeasureItems(const ItemList& items, const ScaleRecord& scale) {
  CoverCanvas scratch(1, 1);
  if (scratch.Context() == nullptr) return;
  GcPainter painter(scratch.Context());
  MeasureAll(items, painter, scale);
  painter.ResetFont();
}

bool RenderItems(const ItemList& items, const RenderSpec& spec, platform::OwnWindow* window) {
  if (window == nullptr) return false;
  const wxSize size = PictureSize(items, spec);
  CoverCanvas canvas(size.x, size.y);
  if (wxGraphicsContext* gc = canvas.Context()) {
    GcPainter painter(gc);
    if (spec.background) spec.background(painter, wxSize(canvas.width(), canvas.height()));
    // Back to front: the first item of the list ends on top.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (!*it) continue;
      ItemTableLock tableLock(ItemTableMutex());
      TableItemHud& item = **it;
      ResetPainterState(painter);
      item.Measure(painter, spec.scale);
      DrawItemAt(painter, item, spec.place ? spec.place(item) : wxPoint(), spec.drawFlags);
    }
    // The wx pens, brushes and fonts go before the context they were set on.
    painter.ResetPen();
    painter.ResetBrush();
    painter.ResetFont();
  }
  return PushSurface(window, canvas.Finish(), spec.logCategory);
}

void ResetPainterState(ItemPainter& painter) {
  painter.ResetFont();
  painter.ResetPen();
  painter.ResetBrush();
  painter.SetTextHint(TextHint::AntiAlias, false);
}

void DrawItemAt(ItemPainter& painter, TableItemHud& item, wxPoint at, int drawFlags) {
  ResetPainterState(painter);
  painter.PushState();
  painter.Translate(at.x, at.y);
  item.Draw(painter, drawFlags);
  painter.PopState();
}

void LogRefusedPicture(const char* category) {
  // X reports no error number for a refused picture.
  LogFormatted(category, "(Error) Unable to UpdateLayeredWindow (GLE: %d)", 0);
}

bool PushSurface(platform::OwnWindow* window, cairo_surface_t* surface, const char* logCategory) {
  if (window == nullptr || surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    return false;
  cairo_surface_flush(surface);
  if (window->Push(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                   cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface)))
    return true;
  LogRefusedPicture(logCategory);
  return false;
}
