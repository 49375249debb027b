// Fuzz target for the markup of HUD texts: whatever the text, parsing ends,
// the visible text is never longer than the input, and a text item measures
// exactly the strings it then draws.

#include "display/items/gui_delete_queue.h"
#include "display/items/table_item_hud_text.h"
#include "display/items/text_markup.h"
#include "display/paint/recording_painter.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Aborts instead of returning, so that the fuzzer records the input as a crash.
void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // Every length check below compares wxString characters of this decoded text.
  const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);

  const VisibleText visible = ParseVisibleText(text);
  Check(visible.text.length() <= text.length());
  Check(StripMarkupPrefix(text).length() <= text.length());
  const TargetSplit split = SplitTargetTag(text);
  Check(split.text.length() <= text.length());

  FontSpec font;
  font.pointSize = 10;
  // The first pass gives the text only through the settings; the second also passes it through
  // SetText, so both ways are checked.
  for (int viaSetText = 0; viaSetText < 2; ++viaSetText) {
    auto item = MakeItem<TableItemHudText>(1, TextItemSettings{.textColour = 0xFFFFFFFF,
                                                               .backgroundColour = 0xFF000000,
                                                               .drawBackground = true,
                                                               .font = font,
                                                               .prefixColour = 0xFF00FF00,
                                                               .name = "fuzz",
                                                               .text = text,
                                                               .prefix = text});
    if (viaSetText) item->SetText(text);
    RecordingPainter painter;
    // The painter knows an 8 x 8 image named "a.png", for texts that refer to it.
    painter.images["a.png"] = {8, 8};
    item->Measure(painter, {});
    // Keeps what Measure recorded, then clears the record so that Draw's own measuring does not
    // mix into the comparison.
    const std::vector<wxString> measured = painter.measuredTexts;
    painter.measuredTexts.clear();
    item->Draw(painter, kDrawFromCover);
    // The drawn strings must match the measured ones in the same order; this check is skipped when
    // the item shows an image.
    if (item->GetImageName().empty()) Check(painter.drawnTexts == measured);
  }
  // Empties the delete queue once per input, after both items have gone out of scope.
  DeleteQueuedItems();
  return 0;
}
