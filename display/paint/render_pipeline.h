// The one way items become a window's picture:
//   measure -> canvas -> painter -> pixels -> OwnWindow::Push.
// Every item is measured with the painter that draws it (text extents come
// from the same kind of cairo context as the pixels), placed from its measured
// size, and drawn back to front, so the first item of the list ends on top.
// The canvas is a transparent premultiplied ARGB32 picture; once pushed, only
// pixels with alpha > 0 take the mouse.
//
// The cover renders its shown items at its layout's size, placed by their
// normalized centres (ItemRect), with kDrawFromCover. A popup or tooltip
// window renders its rows the same way with drawFlags 0 (not the cover): it
// leaves `size` empty and gives `fit`, which sees the rows already measured
// and returns the window's size; `place` stacks the rows and `background`
// paints the frame below them. Push makes the window the picture's size; the
// window's place on the screen stays the caller's business (MoveResize).
//
// GUI thread only. The pipeline takes the item-table lock around each item's
// measuring, placing and drawing, so item commands wait for one item's
// bounded work at most, never for a whole window; `fit` and `place` run under
// it.
#pragma once

#include <functional>

#include <wx/gdicmn.h>

#include "display/items/table_item_hud.h"
#include "platform/window_system.h"

typedef struct _cairo_surface cairo_surface_t;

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
  // The log category of a refused picture: the window's own.
  const char* logCategory = "WindowUpdateServer";
};

// Puts the painter back in its first state (no font, pen or brush; grey text
// anti-aliasing). The pipelines do it before every listed item's measure and
// draw, so what one item leaves set never reaches the next: an item draws the
// same alone as among others, and a redraw of some items equals a full one.
void ResetPainterState(ItemPainter& painter);

// Draws a measured item with its top-left corner at `at`, from a clean
// painter state. The caller holds the item-table lock.
void DrawItemAt(ItemPainter& painter, TableItemHud& item, wxPoint at, int drawFlags);

// Logs a picture the window refused (X gives no error number for it) under
// the window's category.
void LogRefusedPicture(const char* category = "WindowUpdateServer");

// Measures, places and draws `items` (front first) and pushes the picture to
// `window`. False without a window, when no canvas could be made, or when the
// window refused the picture.
bool RenderItems(const ItemList& items, const RenderSpec& spec, platform::OwnWindow* window);

// Measures `items` (back to front) on a scratch canvas, for their sizes
// before any window exists; nothing when no canvas could be made.
void MeasureItems(const ItemList& items, const ScaleRecord& scale);

// Shows a finished cairo picture: flushed, then pushed. Only an ARGB32 image
// surface carries the alpha the input shape needs; any other surface is
// refused, as are a missing window or surface.
bool PushSurface(platform::OwnWindow* window, cairo_surface_t* surface, const char* logCategory = "WindowUpdateServer");
