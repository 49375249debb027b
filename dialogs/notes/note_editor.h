// avNoteEditor: the notes dialog's content: the header, the tool bar, the
// rich-text note above the automatic notes (a split panel) and "Save" and
// "Cancel". Turns the tool bar's commands into edits, keeps the bold, italic
// and underline toggles in step with the caret, and reads and writes the
// note text. GUI thread only.
#pragma once

#include <wx/panel.h>
#include <wx/timer.h>

#include "core/signal.h"

class avNoteEditorAuto;
class avNoteEditorBar;
class avNoteEditorInfo;
class avResizer;
class wxRichTextCtrl;

// Whether a font weight counts as bold; notes of older versions carry the
// legacy weights 90 (normal) and 92 (bold).
bool IsBoldWeight(int weight);

class avNoteEditor : public wxPanel {
 public:
  static constexpr int kStyleTimerId = 11385;
  static constexpr int kTextId = 11387;
  static constexpr int kStylePollMs = 250;

  explicit avNoteEditor(wxWindow* parent);
  ~avNoteEditor() override;

  // The document as rich-text XML.
  wxString GetNoteXml();
  // Loads a note (XML when it starts "<?xml", else plain; a document that
  // does not parse shows as plain text, never as nothing) with the caret at
  // the end. The empty text changes nothing.
  void SetNoteText(const wxString& noteText);
  // The text without formatting: what "Save" tests for emptiness.
  wxString GetPlainText() const;

  void OnBarCommand(int controlId, bool state);
  void InsertStreetMarker(const wxString& marker);
  // One poll of the caret's style (the timer calls it every 250 ms).
  void PollCaretStyle();
  void FocusText();

  // The least size at which every control keeps the room GTK needs for it:
  // the splitter asks for none of its own, so its two panes are added, each
  // as tall as the auto notes' pane needs at the first, even split.
  wxSize LeastSize() const;

  avNoteEditorInfo* Header() const { return header_; }
  avNoteEditorBar* Bar() const { return bar_; }
  wxRichTextCtrl* Text() const { return text_; }
  avNoteEditorAuto* AutoNotesPanel() const { return autoNotes_; }
  avResizer* Split() const { return split_; }

 private:
  void OnStyleTimer(wxTimerEvent& event);
  void ToggleStyle(int controlId, bool state);

  avNoteEditorInfo* header_ = nullptr;
  avNoteEditorBar* bar_ = nullptr;
  avResizer* split_ = nullptr;
  wxRichTextCtrl* text_ = nullptr;
  avNoteEditorAuto* autoNotes_ = nullptr;
  long lastCaret_ = 0;
  wxTimer styleTimer_;
  ConnectionList connections_;

  wxDECLARE_CLASS(avNoteEditor);
};
