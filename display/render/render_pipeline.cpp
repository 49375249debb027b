#include "display/render/render_pipeline.h"

#include "display/items/item_table.h"
#include "display/paint/cover_canvas.h"
#include "display/paint/gc_painter.h"
#include "display/render/item_steps.h"
#include "display/render/picture_push.h"

namespace {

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
  RenderSpec spec;
  spec.scale = scale;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!*it) continue;
    ItemTableLock tableLock(ItemTableMutex());
    MeasureAndPlace(painter, **it, spec);
  }
  painter.ResetFont();
}

bool RenderItems(const ItemList& items, const RenderSpec& spec, platform::OwnWindow* window,
                 PictureRefusals& refusals) {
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
      DrawItemAt(painter, **it, MeasureAndPlace(painter, **it, spec).GetTopLeft(), spec.drawFlags);
    }
    // The wx pens, brushes and fonts go before the context they were set on.
    ResetPainterState(painter);
  }
  return PushSurface(window, canvas.Finish(), refusals);
}
