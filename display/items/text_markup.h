#pragma once
// The inline markup of HUD texts as measuring and drawing see it: every
// "{...}" tag is hidden, a "{CLR:RRGGBB}" tag colours the whole text (the last
// one wins), and a "{" without a "}" after it is plain text. Measuring and
// drawing both use VisibleText, so what is measured is what is drawn.

#include <cstdint>
#include <optional>

#include <wx/string.h>

struct VisibleText {
  wxString text;                        // the text without its tags
  std::optional<std::uint32_t> colour;  // 0xRRGGBB of the last "{CLR:" tag
};

// One left-to-right pass; linear in the length of the text.
VisibleText ParseVisibleText(const wxString& text);
// The same into `visible`, whose storage is reused: a value that changes many
// times a second costs no new string. The colour is returned.
std::optional<std::uint32_t> ParseVisibleTextInto(const wxString& text, wxString& visible);

// A leading tag up to and including the first "}" removed; any other text
// (no leading "{", or no "}") unchanged.
wxString StripMarkupPrefix(const wxString& text);

// The text before a "{TO:" tag and the bracket text " (inner)" made from it;
// the tag is expected to close at the end of the text.
struct TargetSplit {
  wxString text;
  wxString bracket;
};
TargetSplit SplitTargetTag(const wxString& text);
// The same into kept strings (see ParseVisibleTextInto).
void SplitTargetTagInto(const wxString& text, wxString& before, wxString& bracket);
