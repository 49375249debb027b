/*
 * Places a group's members in one of three arrangements using only their measured sizes. It writes
 * each member's position back into it and returns the group's size, the separator positions and,
 * for the grid, the cell backgrounds. Rows and the grid start at a 3-pixel margin and add the
 * spacing after each member. The grid first finds column widths and row heights, where a spanning
 * cell widens its last column, and then places cells row by row. Centred rows use no spacing and
 * shift each row from its first button on. Horizontal lines take 1 x 1 while flowing and are
 * stretched to the group's width afterwards.
 */
#include "display/items/group_layout.h"

#include <algorithm>
#include <limits>

namespace {

bool IsNewLine(const LayoutMember& m) { return m.type == kItemNewLine; }
bool IsHorzLine(const LayoutMember& m) { return m.type == kItemHorzLine; }

// The font of a separator after `m`: a text's own, else `other`.
const FontSpec* FontAfter(const LayoutMember& m, const FontSpec* other) { return m.isText ? m.font : other; }

// The font of separators after a non-text member of a grid row.
const FontSpec& GuiFont() {
  static const FontSpec gui = [] {
    FontSpec f;
    f.systemGui = true;
    return f;
  }();
  return gui;
}

void AddSeparator(const GroupLayoutInput& in, GroupLayoutResult& out, int x, int y, const FontSpec* font, int* width) {
  // With no callback or no font the separator takes no width, but it is still recorded with a null
  // layout.
  const TextLayout* layout = in.separatorLayout && font ? in.separatorLayout(*font) : nullptr;
  *width = layout ? int(layout->Width()) : 0;
  out.separators.push_back({x, y, layout});
}

GroupLayoutResult RowsWithSeparators(const GroupLayoutInput& in, std::vector<LayoutMember>& members) {
  GroupLayoutResult out;
  const int spacing = in.spacing;
  int x = 3, y = 3, rowHeight = 0, widest = 0;
  bool pending = false;
  const FontSpec* sepFont = nullptr;
  for (LayoutMember& m : members) {
    if (!m.present) continue;
    // A separator is placed only before a following member on the same row, so none trails a row
    // or comes before a line.
    if (pending && !IsNewLine(m) && !IsHorzLine(m)) {
      int w = 0;
      AddSeparator(in, out, x, y, sepFont, &w);
      x += w + spacing;
      pending = false;
    }
    m.x = x;
    m.y = y;
    m.placed = true;
    // A new-line member is placed at the row's end. The next row then starts below the tallest
    // member, plus the spacing.
    if (IsNewLine(m)) {
      y += spacing + rowHeight;
      widest = std::max(widest, x);
      x = 3;
      rowHeight = 0;
      pending = false;
      continue;
    }
    if (IsHorzLine(m)) m.width = m.height = 1;
    x += spacing + m.width;
    rowHeight = std::max(rowHeight, m.height);
    if (!IsHorzLine(m)) {
      sepFont = FontAfter(m, in.hudBoldFont);
      pending = true;
    }
  }
  widest = std::max(widest, x);
  out.height = y + rowHeight + 3;
  // Each member and separator left spacing after it, so one spacing is taken off. Widths 10 and 20
  // at spacing 2 with a zero-width separator give 3 + 10 + 2 + 0 + 2 + 20 + 3 = 40.
  out.width = widest + 3 - spacing;
  for (LayoutMember& m : members) {
    if (m.present && IsHorzLine(m)) {
      m.width = out.width - 6;
      m.height = 1;
    }
  }
  out.laidOut = true;
  return out;
}

struct GridCell {
  size_t member;
  size_t row;
  int firstColumn;
  int span;
};

// The group's columns: the most cells any row holds, each counted as one.
int GroupColumns(const std::vector<LayoutMember>& members) {
  size_t widest = 0;
  size_t inRow = 0;
  for (const LayoutMember& m : members) {
    if (!m.present) continue;
    if (IsNewLine(m)) {
      inRow = 0;
      continue;
    }
    widest = std::max(widest, ++inRow);
  }
  return int(std::min<size_t>(widest, size_t(std::numeric_limits<int>::max())));
}

GroupLayoutResult Grid(const GroupLayoutInput& in, std::vector<LayoutMember>& members) {
  GroupLayoutResult out;
  const int groupColumns = GroupColumns(members);
  const int spacing = in.spacing;
  std::vector<int> columnWidths;
  std::vector<int> rowHeights(1, 0);
  std::vector<int> rowColumns;
  std::vector<GridCell> cells;
  size_t row = 0;
  int lastColumn = -1;

  // Columns and rows.
  for (size_t i = 0; i < members.size(); ++i) {
    LayoutMember& m = members[i];
    if (!m.present) continue;
    if (IsNewLine(m)) {
      // Records how many columns this row used, so that a span in it is later held to them. There
      // is one entry per row; the last row's entry is pushed after the loop.
      rowColumns.push_back(lastColumn + 1);
      ++row;
      rowHeights.push_back(0);
      lastColumn = -1;
      continue;
    }
    if (IsHorzLine(m)) m.width = m.height = 1;
    const int first = lastColumn + 1;
    // A span is the tracker's number: held to the group's columns before it
    // sizes anything, so no cell reaches past the widest row.
    const int span = m.isText ? std::clamp(m.columnSpan, 1, std::max(1, groupColumns - first)) : 1;
    lastColumn += span;
    if (columnWidths.size() < size_t(lastColumn + 1)) columnWidths.resize(size_t(lastColumn + 1), 0);
    rowHeights[row] = std::max(rowHeights[row], m.height);
    if (span == 1) {
      // A single cell needs its width plus spacing in its column; lines add no spacing, since they
      // are stretched later.
      const int want = m.width + (IsHorzLine(m) ? 0 : spacing);
      columnWidths[size_t(lastColumn)] = std::max(columnWidths[size_t(lastColumn)], want);
    }
    cells.push_back({i, row, first, span});
  }
  rowColumns.push_back(lastColumn + 1);

  // Spanning cells widen the last column they cover.
  for (const GridCell& c : cells) {
    if (c.span <= 1) continue;
    int sum = 0;
    // Columns of 30 and 40 under a 100-wide spanning cell sum to 70, so the second column grows by
    // 30, to 70.
    for (int col = c.firstColumn; col < c.firstColumn + c.span; ++col) sum += columnWidths[size_t(col)];
    const int width = members[c.member].width;
    if (sum < width) columnWidths[size_t(c.firstColumn + c.span - 1)] += width - sum;
  }

  // Totals.
  int gridWidth = 3;
  for (int w : columnWidths) gridWidth += w + spacing;
  int gridHeight = 3;
  for (int h : rowHeights) gridHeight += h + spacing;
  out.cellRects.assign(members.size(), CellRect{});
  out.cellColours.assign(members.size(), std::nullopt);

  // Placement, row by row.
  int y = 3;
  size_t next = 0;
  for (size_t r = 0; r < rowHeights.size(); ++r) {
    int x = 3;
    bool pending = false;
    const FontSpec* sepFont = nullptr;
    const int columnsInRow = rowColumns[r];
    // Cells were gathered in member order, so each row's cells are consecutive and next walks
    // through them once.
    for (; next < cells.size() && cells[next].row == r; ++next) {
      const GridCell& c = cells[next];
      LayoutMember& m = members[c.member];
      if (pending) {
        int w = 0;
        AddSeparator(in, out, x, y, sepFont, &w);
        x += w;
        // Only the first row's separators add to the grid's width.
        if (r == 0) gridWidth += w;
      }
      int cellWidth = columnWidths[size_t(c.firstColumn)];
      if (m.isText && c.span > 1) {
        cellWidth = 0;
        // A spanning cell's width covers its columns only up to those this row used, with the
        // spacing between them included.
        const int end = std::min(c.firstColumn + c.span, columnsInRow);
        for (int col = c.firstColumn; col < end; ++col) cellWidth += columnWidths[size_t(col)] + spacing;
        cellWidth -= spacing;
      }
      int offset = 0;
      if (m.isText) {
        // Right and centre alignment move the member within its cell's width.
        if (m.alignment == kAlignRight)
          offset = cellWidth - m.width;
        else if (m.alignment == kAlignCentre)
          offset = cellWidth / 2 - m.width / 2;
        if (m.drawsBackground) {
          // The background starts spacing pixels left of the cell, covering the gap before it, and
          // is as tall as the row.
          out.cellRects[c.member] = {x - spacing, y, cellWidth + spacing - 1, rowHeights[r]};
          out.cellColours[c.member] = m.backgroundColour;
        }
      }
      if (IsHorzLine(m)) {
        // The line takes the grid width less the two 3-pixel margins.
        m.width = gridWidth - 6;
        m.height = 1;
      }
      m.x = x + offset;
      m.y = y;
      m.placed = true;
      x += cellWidth + spacing;
      // Grid separators need separator text; after a non-text member they use the system GUI font.
      if (!IsHorzLine(m) && in.hasSeparatorText) {
        sepFont = FontAfter(m, &GuiFont());
        pending = true;
      }
    }
    y += rowHeights[r] + spacing;
  }
  out.width = gridWidth + 3 - spacing;
  out.height = gridHeight + 3 - spacing;
  out.laidOut = true;
  return out;
}

// Absent members and hidden texts take no room and get no place.
bool TakesPartInCentredRows(const LayoutMember& m) { return m.present && !(m.isText && !m.shown); }

GroupLayoutResult CentredRows(std::vector<LayoutMember>& members) {
  GroupLayoutResult out;
  int x = 3, y = 3, rowHeight = 0, widest = 0;
  std::vector<int> rowWidths;
  for (LayoutMember& m : members) {
    if (!TakesPartInCentredRows(m)) continue;
    m.x = x;
    m.y = y;
    m.placed = true;
    if (IsNewLine(m)) {
      // Rows here have no spacing; each row's width includes both margins.
      rowWidths.push_back(x + 3);
      widest = std::max(widest, x + 3);
      y += rowHeight;
      x = 3;
      rowHeight = 0;
    } else {
      x += m.width;
      rowHeight = std::max(rowHeight, m.height);
    }
  }
  rowWidths.push_back(x + 3);
  widest = std::max(widest, x + 3);
  out.height = y + rowHeight + 3;
  out.width = widest;

  size_t row = 0;
  bool centring = false;
  for (LayoutMember& m : members) {
    if (!TakesPartInCentredRows(m)) continue;
    if (IsNewLine(m)) {
      centring = false;
      ++row;
      continue;
    }
    // From the row's first button on, members shift right by half of the room the row leaves: with
    // a widest row of 200 and this row at 120, they shift by 40.
    if (m.type == kItemButton) centring = true;
    if (centring) m.x += (widest - rowWidths[row]) / 2;
  }
  out.laidOut = true;
  return out;
}

}  // namespace

// For example, -5 becomes 0 and 250 becomes 100.
int ClampGroupSpacing(int spacing) { return std::clamp(spacing, 0, kMaxGroupSpacing); }

GroupLayoutResult LayoutGroup(const GroupLayoutInput& input, std::vector<LayoutMember>& members) {
  switch (input.layout) {
    case kGroupLayoutRows: return RowsWithSeparators(input, members);
    case kGroupLayoutGrid: return Grid(input, members);
    case kGroupLayoutCentred: return CentredRows(members);
    default: return {};
  }
}
