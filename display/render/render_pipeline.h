// The whole-picture render of popups and tooltips:
//   measure -> canvas -> painter -> pixels -> OwnWindow::Push.
// It takes the same two steps per item as the cover's damage path
// (item_steps.h) on a new picture each time, and pushes all of it.
//
// Popups and tooltips do not use the cover's damage path (cover_renderer.h):
// it sees a change only through an item's change stamp, and a popup's item
// draws its pages' items and its selected tab, whose changes its own stamp
// does not show, so a kept popup picture would go stale. Even then it would
// save only the push of an unchanged picture: each of these windows is one
// item that fills it, so any change damages the whole picture, and its size
// follows what it shows (`fit`).
//
// Every item is measured with the painter that draws it (text extents come
// from the same kind of cairo context as the pixels), placed from its measured
// size, and drawn back to front, so the first item of the list ends on top.
// The canvas is a transparent premultiplied ARGB32 picture; once pushed, only
// pixels with alpha > 0 take the mouse. A window leaves `size` empty and gives
// `fit`, which sees the items already measured and returns the picture's size,
// or gives `size`. Push makes the window the picture's size; the window's place
// on the screen stays the caller's business (MoveResize).
//
// GUI thread only. The render takes the item-table lock around each item's
// measuring, placing and drawing, so item commands wait for one item's
// bounded work at most, never for a whole window; `fit` and `place` run under
// it.
#pragma once

#include "display/render/render_spec.h"
#include "platform/window_system.h"

// Measures, places and draws `items` (front first) and pushes the picture to
// `window`, noting a refusal in the window's `refusals`. False without a
// window, when no canvas could be made, or when the window refused the
// picture.
bool RenderItems(const ItemList& items, const RenderSpec& spec, platform::OwnWindow* window, PictureRefusals& refusals);

// Measures `items` (back to front) on a scratch canvas, for their sizes
// before any window exists; nothing when no canvas could be made.
void MeasureItems(const ItemList& items, const ScaleRecord& scale);
