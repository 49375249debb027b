/*
 * Picks the viewer's rectangle beside a table. It tries the right side first, then the left,
 * passing each through FitDialogOnDisplay, and takes the first place that came back unmoved. If
 * both places were moved, the side that covers fewer of the table's pixels wins. On a tie it goes
 * left, unless the left place was moved on both axes.
 */
#include "dialogs/hands/viewer_placement.h"

#include <cstdint>

#include "core/keep_on_display.h"

namespace {

// The place at `pos`, moved inside the area.
wxRect Fitted(wxPoint pos, wxSize size, const wxRect& area) {
  FitDialogOnDisplay(pos, size, area, true);
  return wxRect(pos, size);
}

int64_t CoveredPixels(const wxRect& viewer, const wxRect& table) {
  const wxRect covered = viewer.Intersect(table);
  // Widened to 64 bits so that width times height cannot overflow int.
  return covered.IsEmpty() ? 0 : int64_t(covered.width) * covered.height;
}

}  // namespace

wxRect PlaceViewerBeside(const wxRect& table, wxSize size, const wxRect& area) {
  const wxPoint rightOfTable(table.x + table.width, table.y);
  const wxRect right = Fitted(rightOfTable, size, area);
  if (right.GetPosition() == rightOfTable) return right;
  // Offset by the fitted right width, which may be smaller than `size`.
  const wxPoint leftOfTable(table.x - right.width, table.y);
  const wxRect left = Fitted(leftOfTable, size, area);
  if (left.GetPosition() == leftOfTable) return left;
  const int64_t coveredLeft = CoveredPixels(left, table);
  const int64_t coveredRight = CoveredPixels(right, table);
  if (coveredLeft != coveredRight) return coveredLeft < coveredRight ? left : right;
  const bool leftMovedBoth = left.x != leftOfTable.x && left.y != leftOfTable.y;
  return leftMovedBoth ? right : left;
}
