// Resident memory of text drawn in face names a tracker makes up: 6,000
// distinct names, each text laid out and drawn as a text item does it,
// beside the same 6,000 texts in one installed face in the same run; and ten
// text items made by the tracker's create with faces of 60,000 characters,
// their texts changed 1,000 times each, measured and drawn as a cover does,
// beside the same items in an installed face. Needs an X display for the GUI
// library (run under xvfb-run).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "display/items/item_table.h"
#include "display/items/table_item_hud.h"
#include "display/paint/cover_canvas.h"
#include "display/paint/font_spec.h"
#include "display/paint/gc_painter.h"
#include "support/wx_start.h"
#include "tracker/command_builder.h"

namespace {

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Lays out and draws `count` texts, the face of the i-th given by `face`;
// the growth of resident memory in KiB.
template <class Face>
long GrowthKiB(GcPainter& painter, int count, Face face) {
  const long before = ResidentKiB();
  for (int i = 0; i < count; ++i) {
    FontSpec font;
    font.pointSize = 10;
    font.face = face(i);
    const auto layout = painter.MakeTextLayout(font, wxString::Format("VPIP %d", i), TextHint::AntiAlias, false);
    painter.DrawTextLayout(*layout, 0xFFFFFFFF, 0, 0);
  }
  return ResidentKiB() - before;
}

// Ten text items created with `face`, each text changed `rounds` times and
// measured and drawn after every change; the growth of resident memory in KiB.
long ItemsGrowthKiB(GcPainter& painter, const std::string& face, int rounds) {
  constexpr std::uint32_t kItems = 10;
  const long before = ResidentKiB();
  for (std::uint32_t id = 1; id <= kItems; ++id)
    TableItemHud::command(CreateText{.id = id, .pointSize = 10, .face = face, .text = "VPIP 0"});
  for (int r = 0; r < rounds; ++r) {
    for (std::uint32_t id = 1; id <= kItems; ++id) {
      TableItemHud::command(ItemCommand(id, ITEM_CMD_TEXT, "VPIP " + std::to_string(r * kItems + id)));
      const ItemRef item = GetItemRef(id);
      item->Measure(painter, {});
      item->Draw(painter, 0);
    }
  }
  const long grown = ResidentKiB() - before;
  ClearItemTable();
  return grown;
}

}  // namespace

int main(int argc, char** argv) {
  if (!wxtest::StartWxLibraryOnDisplay()) {
    std::fprintf(stderr, "needs an X display (run under xvfb-run)\n");
    return 1;
  }
  const int count = argc > 1 ? std::atoi(argv[1]) : 6000;
  CoverCanvas canvas(400, 100);
  GcPainter painter(canvas.Context());
  // The installed face and the default one loaded before anything is counted.
  GrowthKiB(painter, 200, [](int i) { return i % 2 ? wxString("DejaVu Sans") : wxString("Made Up Warm-up"); });
  const long reference = GrowthKiB(painter, count, [](int) { return wxString("DejaVu Sans"); });
  const long madeUp = GrowthKiB(painter, count, [](int i) { return wxString::Format("Made Up Face %d", i); });
  std::printf(
      "resident memory growth over %d texts: %d distinct face names that are not installed %+.1f MB; "
      "reference, one installed face %+.1f MB\n",
      count, count, madeUp / 1024.0, reference / 1024.0);
  InitItemTable();
  const long itemsReference = ItemsGrowthKiB(painter, "DejaVu Sans", 1000);
  const long itemsLongFace = ItemsGrowthKiB(painter, std::string(60000, 'A'), 1000);
  std::printf(
      "resident memory growth, 10 text items with 60,000-character faces, each text changed 1,000 times: %+.1f MB; "
      "reference, the same items in an installed face %+.1f MB\n",
      itemsLongFace / 1024.0, itemsReference / 1024.0);
  canvas.Finish();
  return 0;
}
