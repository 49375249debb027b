// A player's note as the tracker sends it: rich-text XML or plain text, plus
// the automatic notes the tracker adds and the HUD only shows. Turns a note
// into a rich-text buffer or into plain text, and automatic notes into lines.
// GUI thread only, although every call works on a buffer of its own that
// belongs to no window: reading a document makes wx colours, a named one
// through the colour database the GUI thread shares, and wx objects are not
// safe to copy across threads. FormatAutoNotes and IsNoteXml work on text
// alone and suit any thread.
#pragma once

#include <cstdint>

#include <wx/richtext/richtextbuffer.h>
#include <wx/string.h>

#include "core/shared_array.h"

struct AutoNoteEntry {
  std::int32_t street = 0;  // 0 overall, 1 preflop, 2 flop, 3 turn, 4 river
  wxString text;            // may hold markers that are never shown
  std::int32_t count = 0;   // shown in parentheses after the text
  bool operator==(const AutoNoteEntry&) const = default;
};

using AutoNotes = SharedArray<AutoNoteEntry>;

// The editor's rule for which loader a note needs: XML exactly when the text
// starts with "<?xml".
bool IsNoteXml(const wxString& noteText);

// Loads rich-text XML into `buffer` (replacing what it held); false when the
// text is not a rich-text document, the buffer then holding any part read.
// Logs nothing.
bool LoadNoteXml(wxRichTextBuffer& buffer, const wxString& xml);
// Replaces the buffer's content with the text, one paragraph per line. Unlike
// the library's plain-text loader this keeps every Unicode character.
void LoadNotePlainText(wxRichTextBuffer& buffer, const wxString& text);
// The buffer as rich-text XML (UTF-8 inside), or the empty text if it cannot be written.
wxString SaveNoteXml(wxRichTextBuffer& buffer);

// Fills `buffer` with the note: as XML when it is a rich-text document,
// otherwise as plain text.
void LoadNoteBuffer(wxRichTextBuffer& buffer, const wxString& noteText);

// "[P] AKs+ in 3 spots (3)\n": one line per entry, street prefix, markers
// ("cardrange:", "board-flop:", "board-turn:", "board-river:") removed.
wxString FormatAutoNotes(const AutoNotes& entries);

// The note as plain text, then "\n-----\n" and the automatic-note lines when
// there are both; what the note icon shows on hover.
wxString NoteToPlainText(const wxString& noteText, const AutoNotes& entries);
