// The two steps every render takes per item, whether it repaints the whole
// picture (render_pipeline.h) or only its damage (cover_renderer.h): measure
// and place, then draw at the place. Each starts from a clean painter state,
// so what one item leaves set never reaches the next: an item draws the same
// alone as among others, and a redraw of some items equals a full one.
// An item draws only inside its draw area, the rectangle it draws on
// (TableItemHud::DrawnRect) at its place, widened by a margin: what it paints
// beyond (cards given more faces than their panel holds) is cut off, so a
// render that clears the area takes away all the item drew.
//
// GUI thread only; the caller holds the item-table lock around each step.
#pragma once

#include <wx/gdicmn.h>

#include "display/render/render_spec.h"

// Puts the painter back in its first state (no font, pen or brush; grey text
// anti-aliasing).
void ResetPainterState(ItemPainter& painter);

// Pixels an item may draw past its measured size on every side: strokes and
// glyphs reach a little beyond it.
inline constexpr int kDrawMargin = 6;

// Where a measured item's top-left corner goes (spec.place, or the corner
// of the picture).
wxPoint PlaceOf(const TableItemHud& item, const RenderSpec& spec);

// The only part of the picture that the measured `item`, its top-left corner
// at `at`, draws on.
wxRect DrawArea(const TableItemHud& item, wxPoint at);

// Measures `item` with `painter` at the render's scale, telling it whether
// translucency shows, and returns the rectangle it takes on the picture.
wxRect MeasureAndPlace(ItemPainter& painter, TableItemHud& item, const RenderSpec& spec);

// Measures and places `item` and returns its draw area on the picture.
wxRect MeasureDrawArea(ItemPainter& painter, TableItemHud& item, const RenderSpec& spec);

// Draws a measured item with its top-left corner at `at`, clipped to its
// draw area.
void DrawItemAt(ItemPainter& painter, TableItemHud& item, wxPoint at, int drawFlags);
