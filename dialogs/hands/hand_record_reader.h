#pragma once
// The hand record as the tracker writes it: an XML-like text with the root
// element AV3Hand, one element per line (or elements directly adjacent,
// "...><..."), each element the reader uses on one line with all of its
// attributes. It is read line by line: an element by the first characters of
// its line, an attribute by searching for name="..." on the line. Entities
// are not decoded and blanks are not trimmed.
//
// avHandFormatter also keeps the hand on display in the panel and asks the
// tracker to copy it.

#include <cstdint>

#include <wx/string.h>

#include "core/hud_codes.h"
#include "core/shared_ptr.h"
#include "dialogs/hands/hand_formatter.h"

// The value of the first name="..." in text: from after the opening quote to
// the next quote; empty when absent.
wxString HandAttribute(const wxString& text, const wxString& name);

// A text that starts with a number read in the C locale (trailing text
// ignored); false when it does not start with one.
bool ReadLeadingNumber(const wxString& text, double& value);

class avHandFormatter {
 public:
  // Walks the record and reports it to the formatter in record order.
  static void Format(const wxString& record, SharedPtr<HandFormatter> formatter);

  void SetRecord(const wxString& record) { record_ = record; }
  const wxString& Record() const { return record_; }

  // Ask the tracker to copy the record on display (code 13), in one of the
  // three formats.
  void CopyHandForum() const { CopyHand(HUD_COPY_FORUM); }
  void CopyHandRich() const { CopyHand(HUD_COPY_RICH_TEXT); }
  void CopyHandRaw() const { CopyHand(HUD_COPY_RAW); }
  void CopyHand(HudCopyHandFormat format) const;

 private:
  wxString record_;
};
