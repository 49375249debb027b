#pragma once
// Face names as the tracker sends them, made into what the HUD keeps and what
// it hands the font library. The font libraries keep data for every family
// name they are asked about, for good, so only installed family names ever
// reach them: a face is drawn in the family fontconfig resolves it to ("Arial"
// in its metric-compatible substitute, where one is installed), and a name
// fontconfig does not know, or one longer than any family name, is the
// default face (empty).
//
// Any thread: items keep the canonical face when the receive thread makes
// them, the GUI thread asks for the family when it makes a font. The answers
// of the last kKeptFaces names are kept under a lock of their own, which is
// never held while fontconfig is asked.

#include <cstddef>

#include <wx/string.h>

namespace font_faces {

// Longer than any family name; a longer face is the default face unasked.
inline constexpr std::size_t kMaxFaceChars = 256;
// Names whose answers are kept (each at most kMaxFaceChars characters).
inline constexpr std::size_t kKeptFaces = 256;

// Who named a face. Only a face the tracker named is worth a log line: a
// tracker author who reads of a face they never sent looks for a fault of
// their own. The HUD's own faces (the "Tahoma" of its buttons, separators and
// messages) become the default face without a word where fontconfig lacks
// them.
enum class FaceOrigin { kTracker, kHud };

// The face an item keeps: `face` itself when fontconfig knows it (case and
// spelling as sent), else the empty face. Names from the tracker made the
// default face are logged under "FontCache" once per doubling of their count.
wxString CanonicalFace(const wxString& face, FaceOrigin origin);

// The installed family `face` is drawn in, spelled as fontconfig spells it;
// empty for the default face.
wxString DrawnFamily(const wxString& face);

}  // namespace font_faces
