// CoverRenderer: the cover's damage path, the redraw that repaints only what
// changed on a cover. The cover's picture is kept by its window (on the X
// server, in the window itself); the renderer keeps a snapshot of what it
// shows (the items and their places) and draws on one picture shared by
// every cover, inside the damage only: what lies outside it is never read,
// and may be another cover's. The covers' picture memory is then one
// cover's worth (shared_cover_picture.h). What the window loses (it is
// shown again, or uncovered on a server that keeps no copy of it) is drawn
// again by the next render, as damage (Exposed).
//
// Each render measures and places the items (back to front, the item-table
// lock held per item, with the steps of item_steps.h) into a snapshot of the
// picture to show, and the damage is the difference between that and the
// snapshot the window shows (DamageBetween, frame_snapshot.h). Inside
// the damage only, the shared picture is cleared and every item that meets it
// is drawn again, back to front, whole and clipped to nothing but its own
// draw area, as every render draws it; then only the damaged rectangles are
// pushed (OwnWindow::PushDamage). The result equals a full render of the
// same items. A new size, scale or draw flags repaint and push the whole
// picture. Popups and tooltips are rendered whole instead; render_pipeline.h
// says why.
//
// An item's rectangle in the snapshot is its draw area (item_steps.h): its
// measured place widened by the margin its strokes and glyphs may reach, all
// it can draw on. Clearing it takes the item away whole.
//
// GUI thread only; a renderer keeps no picture and may be dropped on any
// thread.
#pragma once

#include <vector>

#include <wx/gdicmn.h>

#include "display/render/frame_snapshot.h"
#include "display/render/render_spec.h"
#include "display/render/shared_cover_picture.h"
#include "platform/window_system.h"

class CoverRenderer {
 public:
  // Draws on `picture`, claiming its cover's size there while it lives.
  explicit CoverRenderer(SharedCoverPicture& picture = SharedCoverPicture::Process());
  ~CoverRenderer();
  CoverRenderer(const CoverRenderer&) = delete;
  CoverRenderer& operator=(const CoverRenderer&) = delete;

  // Draws `items` (front first) at spec.size (a cover's render: `fit` and
  // `background` are not used) and pushes what changed to `window`. False
  // without a window, when no picture could be made or the window refused it.
  bool Render(const ItemList& items, const RenderSpec& spec, platform::OwnWindow* window);
  // The next render repaints everything (a change the stamps do not show).
  void Invalidate() { valid_ = false; }
  // The window lost `areas` of its picture (it keeps no copy, see
  // platform::OwnWindow): the next render repaints and pushes them too.
  void Exposed(const std::vector<wxRect>& areas);
  // What the last render repainted and pushed; empty when nothing changed.
  const std::vector<wxRect>& LastDamage() const { return lastDamage_; }

 private:
  SharedCoverPicture& picture_;
  wxSize size_;
  ScaleRecord scale_;
  int drawFlags_ = 0;
  bool valid_ = false;
  FrameSnapshot shown_;       // what the window shows
  std::vector<wxRect> lost_;  // but for these parts, which it lost since
  std::vector<wxRect> lastDamage_;
  PictureRefusals refusals_;
};
