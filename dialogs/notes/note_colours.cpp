/*
 * Keeps the nine note colours in a function-static table of solid square swatches and names,
 * filled from kRows by BuildNoteColours and emptied by ReleaseNoteColours. The getters send any id
 * outside the table to row 0. When the table is empty they return an empty bitmap or the first
 * row's name.
 */
#include "dialogs/notes/note_colours.h"

#include <wx/image.h>

#include "core/shared_array.h"

namespace {

struct NoteColourRow {
  const char* name;
  unsigned char red, green, blue;
};

constexpr NoteColourRow kRows[kNoteColourCount] = {
    {"None", 0, 0, 0},        {"Yellow", 255, 219, 48}, {"Green", 151, 255, 48},
    {"Cyan", 128, 255, 255},  {"Blue", 48, 155, 255},   {"Indigo", 78, 48, 255},
    {"Purple", 215, 48, 255}, {"Red", 255, 62, 48},     {"Orange", 255, 133, 25},
};

struct NoteColourTable {
  SharedArray<wxBitmap> swatches;
  SharedArray<wxString> names;
};

NoteColourTable& Table() {
  static NoteColourTable table;
  return table;
}

// Checked against the names' current size, so after a release every id falls to 0; the getters
// test emptiness first.
int RowOf(int colourId) { return colourId >= 0 && colourId < Table().names.size() ? colourId : 0; }

}  // namespace

void BuildNoteColours() {
  NoteColourTable& table = Table();
  if (!table.names.empty()) return;
  wxImage image(kNoteSwatchSize, kNoteSwatchSize, true);
  for (const NoteColourRow& row : kRows) {
    // One image is reused: each row repaints the whole square before it is copied into a bitmap.
    image.SetRGB(wxRect(0, 0, kNoteSwatchSize, kNoteSwatchSize), row.red, row.green, row.blue);
    table.swatches.push_back(wxBitmap(image));
    table.names.push_back(row.name);
  }
}

void ReleaseNoteColours() {
  Table().swatches.clear();
  Table().names.clear();
}

wxBitmap GetNoteColourBitmap(int colourId) {
  if (Table().swatches.empty()) return wxBitmap();
  return Table().swatches.at(RowOf(colourId));
}

wxString GetNoteColourName(int colourId) {
  if (Table().names.empty()) return kRows[0].name;
  return Table().names.at(RowOf(colourId));
}
