// CoverRenderer: a cover's picture kept between renders, and the redraw that
// repaints only what changed on it.
//
// Each render measures and places the items (back to front, the item-table
// lock held per item, as in render_pipeline.h) and compares them with what the
// kept picture shows: an item whose change stamp is newer than the last
// render, that moved or changed size, appeared, went or changed its place in
// the drawing order damages its old and its new rectangle, and the damage
// takes in the whole rectangle of every item it meets. Inside the damage
// only, the kept picture is cleared and every item that meets it is drawn
// again, back to front, whole and with no clip; then only the damaged
// rectangles are pushed (OwnWindow::PushDamage). The result equals a full
// render of the same items.
// A new size, scale or draw flags repaint and push the whole picture.
//
// Rectangles are widened by a small margin: strokes and glyphs may reach a
// little past the measured size.
//
// GUI thread only; the kept picture is plain memory and may be dropped on any
// thread.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>

#include "display/render/render_pipeline.h"

class DamageRegion;

class CoverRenderer {
 public:
  // Pixels added around every item's measured rectangle.
  static constexpr int kMargin = 6;

  CoverRenderer() = default;
  ~CoverRenderer();
  CoverRenderer(const CoverRenderer&) = delete;
  CoverRenderer& operator=(const CoverRenderer&) = delete;

  // Draws `items` (front first) at spec.size (a cover's render: `fit` and
  // `background` are not used) and pushes what changed to `window`. False
  // without a window, when no picture could be made or the window refused it.
  bool Render(const ItemList& items, const RenderSpec& spec, platform::OwnWindow* window);
  // The next render repaints everything (a change the stamps do not show).
  void Invalidate() { valid_ = false; }
  // What the last render repainted and pushed; empty when nothing changed.
  const std::vector<wxRect>& LastDamage() const { return lastDamage_; }

 private:
  struct Placed {
    const TableItemHud* item;  // identity only, never followed
    wxRect rect;
  };

  void Damage(const std::vector<Placed>& now, const std::vector<bool>& changed, DamageRegion& region) const;

  cairo_surface_t* surface_ = nullptr;
  wxSize size_;
  ScaleRecord scale_;
  int drawFlags_ = 0;
  bool valid_ = false;
  std::uint64_t seenStamp_ = 0;
  std::vector<Placed> shown_;  // what the kept picture shows, back to front
  std::vector<wxRect> carry_;  // drawn outside the recorded rectangles last time
  std::vector<wxRect> lastDamage_;
};
