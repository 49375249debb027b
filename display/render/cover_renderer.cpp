#include "display/render/cover_renderer.h"

#include <algorithm>
#include <chrono>

#include <cairo.h>
#include <wx/graphics.h>

#include "display/items/item_table.h"
#include "display/paint/cover_canvas.h"
#include "display/paint/gc_painter.h"
#include "display/paint/picture_size.h"
#include "display/render/item_steps.h"
#include "display/render/picture_push.h"

namespace {

constexpr std::chrono::microseconds kMostGivenWay{10000};
constexpr std::chrono::microseconds kMostGivenAtOnce{5000};

void Clear(wxGraphicsContext& gc, const std::vector<wxRect>& rects) {
  cairo_t* cr = static_cast<cairo_t*>(gc.GetNativeContext());
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  for (const wxRect& r : rects) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

CoverRenderer::CoverRenderer(SharedCoverPicture& picture) : picture_(picture) {}

CoverRenderer::~CoverRenderer() { picture_.Release(this); }

void CoverRenderer::Exposed(const std::vector<wxRect>& areas) {
  // A window exposed many times between renders (a server without copies of
  // windows, under a moving window) needs only their bounding box.
  constexpr size_t kMostKept = 64;
  for (const wxRect& area : areas) {
    if (lost_.size() < kMostKept)
      lost_.push_back(area);
    else
      lost_.back().Union(area);
  }
}

bool CoverRenderer::Render(const ItemList& items, const RenderSpec& spec, platform::OwnWindow* window) {
  if (window == nullptr) return false;
  // The last push went out without waiting for the server: its answer comes
  // first. A refused picture leaves the window behind what the snapshot says
  // it shows: this render sends the whole picture.
  if (!TakePictureAnswer(window, refusals_)) valid_ = false;
  const wxSize size(std::clamp(spec.size.x, kCoverMinSize, kCoverMaxSize),
                    std::clamp(spec.size.y, kCoverMinSize, kCoverMaxSize));
  if (size != size_ || spec.scale != scale_ || spec.drawFlags != drawFlags_) valid_ = false;

  // Taken before any item is read: a change after it is newer, and shows at
  // the next render even if this one drew part of it already.
  FrameSnapshot now;
  now.taken = CurrentChangeStamp();

  // The damage is cleared on the picture and the items that meet it are
  // drawn there again, whole and with no clip to the damage, exactly as a
  // full render draws them (a clip changes how cairo blends glyph edges and
  // layers; the clip to an item's own draw area is the same in both). So
  // that nothing is drawn twice, the damage first takes in the whole
  // rectangle of every item that meets it.
  picture_.Claim(this, size);
  bool clear = false;
  cairo_surface_t* surface = picture_.View(size, &clear, window);
  if (surface == nullptr) return false;
  size_ = size;
  CoverCanvas canvas(surface);
  wxGraphicsContext* gc = canvas.Context();
  if (gc == nullptr) return false;
  GcPainter painter(gc);

  // Item commands go first between two items, for this long at most per
  // render: a flood of them slows the cover down but never stops it.
  std::chrono::microseconds giveWay = kMostGivenWay;
  const auto yieldToCommands = [&giveWay] {
    if (giveWay.count() > 0) giveWay -= YieldItemTableToWaiters(std::min(giveWay, kMostGivenAtOnce));
  };

  // Measure and place, back to front.
  std::vector<const ItemRef*> refs;
  now.items.reserve(items.size());
  refs.reserve(items.size());
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!*it) continue;
    {
      ItemTableLock tableLock(ItemTableMutex());
      TableItemHud& item = **it;
      const wxRect placed = MeasureDrawArea(painter, item, spec);
      now.items.push_back({&item, placed, item.LatestChange()});
      refs.push_back(&*it);
    }
    yieldToCommands();
  }

  DamageRegion region(size);
  if (valid_)
    region = DamageBetween(shown_, now, size, lost_);
  else
    region.AddAll();

  if (!region.Empty()) {
    // The last push may still be read from these pixels (measuring only
    // reads them): it has had the measuring's time to be.
    picture_.WaitForReads();
    if (!clear) Clear(*gc, region.Rects());
    for (size_t i = 0; i < now.items.size(); ++i) {
      if (!region.Intersects(now.items[i].rect)) continue;
      {
        ItemTableLock tableLock(ItemTableMutex());
        TableItemHud& item = **refs[i];
        if (item.LatestChange() > now.taken) {
          // Changed since it was measured: drawn as it is now; where it lands
          // is repainted again next time. Beyond the cleared damage it would
          // be drawn over itself: then only next time.
          if (const wxRect drawn = MeasureDrawArea(painter, item, spec); drawn != now.items[i].rect) {
            now.strays.push_back(drawn);
            if (!region.Contains(drawn)) continue;
          }
        }
        DrawItemAt(painter, item, PlaceOf(item, spec), spec.drawFlags);
      }
      yieldToCommands();
    }
  }
  // The wx pens, brushes and fonts go before the context they were set on.
  ResetPainterState(painter);
  if (canvas.Finish() == nullptr) return false;

  shown_ = std::move(now);
  lost_.clear();
  scale_ = spec.scale;
  drawFlags_ = spec.drawFlags;
  lastDamage_ = region.Rects();
  valid_ = true;
  if (region.Empty()) return true;
  // A refused push leaves the window behind what the snapshot says it shows:
  // the next render sends the whole picture.
  valid_ = region.IsWhole() ? PushSurface(window, surface, refusals_, size_)
                            : PushSurfaceDamage(window, surface, region.Rects(), refusals_, size_);
  return valid_;
}
