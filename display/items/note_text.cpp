#include "display/items/note_text.h"

#include <wx/debug.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextxml.h>
#include <wx/sstream.h>
#include <wx/thread.h>

namespace {

const char* const kStreetPrefixes[] = {"[O] ", "[P] ", "[F] ", "[T] ", "[R] "};
const char* const kHiddenMarkers[] = {"cardrange:", "board-flop:", "board-turn:", "board-river:"};

// Only a text that opens like markup is worth handing to the XML parser: it
// spares every plain note a failed parse.
bool LooksLikeMarkup(const wxString& text) {
  for (wxUniChar c : text) {
    if (c == '<') return true;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != 0xFEFF) return false;
  }
  return false;
}

}  // namespace

bool IsNoteXml(const wxString& noteText) { return noteText.StartsWith("<?xml"); }

bool LoadNoteXml(wxRichTextBuffer& buffer, const wxString& xml) {
  if (!LooksLikeMarkup(xml)) return false;
  const wxScopedCharBuffer utf8 = xml.utf8_str();
  wxMemoryInputStream stream(utf8.data(), utf8.length());
  wxRichTextXMLHandler handler;
  // A malformed note is an everyday input here, not an error to report.
  wxLogNull quiet;
  return handler.LoadFile(&buffer, stream);
}

void LoadNotePlainText(wxRichTextBuffer& buffer, const wxString& text) {
  wxString lines = text;
  lines.Replace("\r\n", "\n");
  lines.Replace("\r", "\n");
  buffer.ResetAndClearCommands();
  buffer.Clear();
  buffer.AddParagraphs(lines);
  if (buffer.GetChildCount() == 0) buffer.Reset();
}

wxString SaveNoteXml(wxRichTextBuffer& buffer) {
  wxStringOutputStream stream(nullptr, wxConvUTF8);
  wxRichTextXMLHandler handler;
  if (!handler.SaveFile(&buffer, stream)) return wxString();
  return stream.GetString();
}

void LoadNoteBuffer(wxRichTextBuffer& buffer, const wxString& noteText) {
  if (LoadNoteXml(buffer, noteText)) return;
  LoadNotePlainText(buffer, noteText);
}

wxString FormatAutoNotes(const AutoNotes& entries) {
  wxString result;
  if (entries.empty()) return result;
  for (const AutoNoteEntry& entry : entries) {
    wxString body = entry.text;
    for (const char* marker : kHiddenMarkers) body.Replace(marker, "", true);
    if (entry.street >= 0 && entry.street < int(std::size(kStreetPrefixes))) result += kStreetPrefixes[entry.street];
    result += body;
    result += wxString::Format(" (%d)\n", int(entry.count));
  }
  return result;
}

wxString NoteToPlainText(const wxString& noteText, const AutoNotes& entries) {
  wxASSERT_MSG(wxIsMainThread(), "notes are read into rich-text buffers on the GUI thread only");
  wxString result;
  if (!noteText.empty()) {
    wxRichTextBuffer buffer;
    LoadNoteBuffer(buffer, noteText);
    result = buffer.GetText();
    // The editor's soft line break, a line feed in plain text as the
    // library's own plain-text writer has it.
    result.Replace(wxString(wxRichTextLineBreakChar), "\n");
  }
  if (!entries.empty()) {
    if (!result.empty()) result += "\n-----\n";
    result += FormatAutoNotes(entries);
  }
  return result;
}
