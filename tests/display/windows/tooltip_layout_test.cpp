#include <gtest/gtest.h>

#include "display/paint/recording_painter.h"
#include "display/windows/tooltip_layout.h"

namespace {

// The recording painter's GUI font: 4.5 pixels a character, 9 high.
TEST(TooltipLayout, SemicolonsBreakLinesAndTheTextKeeps3PixelsFromEveryEdge) {
  struct Case {
    const char* text;
    std::vector<std::pair<const char*, int>> lines;  // text, top
    wxSize size;
  } cases[] = {
      {"VPIP 23", {{"VPIP 23", 3}}, {int(4.5 * 7) + 6, 9 + 6}},
      {"ab;cdef", {{"ab", 3}, {"cdef", 12}}, {18 + 6, 18 + 6}},
      // An empty line is a gap of one line: counted and not drawn.
      {"ab;;cd", {{"ab", 3}, {"cd", 21}}, {9 + 6, 27 + 6}},
      {"ab\r\ncd\rx", {{"ab", 3}, {"cd", 12}, {"x", 21}}, {9 + 6, 27 + 6}},
  };
  for (const Case& c : cases) {
    RecordingPainter painter;
    const TooltipLayout layout = LayoutTooltip(painter, c.text);
    ASSERT_EQ(layout.lines.size(), c.lines.size()) << c.text;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(layout.lines[i].text, c.lines[i].first) << c.text;
      EXPECT_EQ(layout.lines[i].y, c.lines[i].second) << c.text;
    }
    EXPECT_EQ(layout.size, c.size) << c.text;
    EXPECT_FALSE(painter.fontSet) << "the font is reset";
  }
}

TEST(TooltipLayout, AHugeTextKeepsItsWorkAndItsBoxBounded) {
  wxString text;
  for (int i = 0; i < 5000; ++i) text += "line;";
  RecordingPainter painter;
  const TooltipLayout layout = LayoutTooltip(painter, text);
  EXPECT_EQ(int(layout.lines.size()), kMaxTooltipLines);
  EXPECT_LE(painter.extentCalls, kMaxTooltipLines + 1);

  auto box = MakeItem<TooltipBox>(text);
  box->LimitSize(wxSize(300, 200));
  box->Measure(painter, {});
  EXPECT_EQ(box->GetSize(), wxSize(int(4.5 * 4) + 6, 200));
  RecordingPainter draw;
  box->Draw(draw, 0);
  // Only the lines that start inside the box are drawn.
  EXPECT_EQ(draw.drawnTexts.size(), size_t((200 - 3 + 8) / 9));
}

}  // namespace
