// The note colours: ids 0 to 8 with their names and 16 x 16 swatches, for the
// notes editor's colour button and menu. Built once at start-up, read-only
// afterwards, GUI thread only.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

inline constexpr int kNoteColourCount = 9;
inline constexpr int kNoteSwatchSize = 16;

// Fills the table (start-up, before any window exists); again does nothing.
void BuildNoteColours();
// Empties the table (shutdown, while the library still runs).
void ReleaseNoteColours();

// The swatch of the id; the black swatch of "None" (id 0) for an id outside 0 to 8.
wxBitmap GetNoteColourBitmap(int colourId);
// "None", "Yellow", ... "Orange"; "None" for an id outside 0 to 8.
wxString GetNoteColourName(int colourId);
