/*
 * Tests the note text helpers. FormatAutoNotes turns automatic-note entries into one line each.
 * NoteToPlainText reads a note as rich-text XML when it is a document and as plain text otherwise,
 * then joins it with those lines. SavedXml builds real documents through LoadNotePlainText and
 * SaveNoteXml, so the reader is checked against what the editor writes.
 */
#include "display/items/note_text.h"
#include "support/wx_start.h"

#include <gtest/gtest.h>

namespace {

// The rich-text XML reader knows its element names once the library's modules
// have started; that needs no display.
class NoteTextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { wxtest::StartWxLibrary(); }
};

AutoNotes Entries(std::initializer_list<AutoNoteEntry> list) {
  AutoNotes notes;
  for (const AutoNoteEntry& e : list) notes.push_back(e);
  return notes;
}

wxString U8(const char* text) { return wxString::FromUTF8(text); }

// Streets map to tags: 0 to [O], 1 to [P], 2 to [F], 3 to [T], 4 to [R], and other values get no
// tag. The prefixes cardrange:, board-flop:, board-turn: and board-river: are removed wherever
// they stand, and counts print as given, negatives included.
TEST_F(NoteTextTest, FormatAutoNotesLines) {
  struct Case {
    int street;
    const char* text;
    int count;
    const char* line;
  };
  const Case cases[] = {
      {1, "cardrange:AKs+ in 3 spots", 3, "[P] AKs+ in 3 spots (3)\n"},
      {9, "x", 1, "x (1)\n"},
      {-1, "x", 1, "x (1)\n"},
      {2, "board-flop:", 0, "[F]  (0)\n"},
      {3, "board-turn:Kh board-turn:", 2, "[T] Kh  (2)\n"},
      {0, "board-river:cardrange:board-flop:a", -4, "[O] a (-4)\n"},
      {4, "caf\xc3\xa9", 7, "[R] caf\xc3\xa9 (7)\n"},
  };
  for (const Case& c : cases) {
    const AutoNoteEntry entry{c.street, U8(c.text), c.count};
    EXPECT_EQ(FormatAutoNotes(Entries({entry})), U8(c.line)) << c.line;
  }
  EXPECT_EQ(FormatAutoNotes(AutoNotes()), "");
  // A released AutoNotes formats as empty, the same as an empty one.
  AutoNotes null;
  null.release();
  EXPECT_EQ(FormatAutoNotes(null), "");
  EXPECT_EQ(FormatAutoNotes(Entries({{1, "a", 1}, {2, "b", 2}, {3, "c", 3}})), "[P] a (1)\n[F] b (2)\n[T] c (3)\n");
}

// A rich-text document as the editor saves one, with a bold run.
wxString SavedXml(const wxString& plain, const wxString& bold) {
  // The plain text goes in first and a bold paragraph follows, so the saved XML holds a plain part
  // and a styled run.
  wxRichTextBuffer buffer;
  LoadNotePlainText(buffer, plain);
  buffer.BeginBold();
  buffer.AddParagraph(bold);
  buffer.EndBold();
  return SaveNoteXml(buffer);
}

TEST_F(NoteTextTest, PlainTextOfNotes) {
  const AutoNotes none;
  const AutoNotes two = Entries({{1, "3bet", 4}, {0, "fish", 9}});
  const wxString xml = SavedXml(U8("caf\xc3\xa9 \xe4\xb8\xad"), "bold");
  ASSERT_TRUE(IsNoteXml(xml)) << xml;
  // The editor's soft line break (Shift+Enter) is stored as a symbol.
  const wxString softBreak = SavedXml(U8("first\x1dsecond"), "bold");
  // Confirms that the break survives saving as symbol 29 before the reading cases rely on it.
  ASSERT_NE(softBreak.find("<symbol>29</symbol>"), wxString::npos) << softBreak;
  struct Case {
    wxString note;
    AutoNotes entries;
    wxString expected;
  };
  // CR LF in plain text becomes "\n", and each soft break becomes its own newline, so two breaks
  // in a row give an empty line. The "-----" line appears only between a non-empty note and
  // automatic notes. Text that fails to parse as a document is returned unchanged.
  const Case cases[] = {
      {"", none, ""},
      {"", two, "[P] 3bet (4)\n[O] fish (9)\n"},
      {"plain note", none, "plain note"},
      {"line one\r\nline two", none, "line one\nline two"},
      {"plain note", two, "plain note\n-----\n[P] 3bet (4)\n[O] fish (9)\n"},
      {U8("caf\xc3\xa9 \xe4\xb8\xad"), none, U8("caf\xc3\xa9 \xe4\xb8\xad")},
      {xml, none, U8("caf\xc3\xa9 \xe4\xb8\xad\nbold")},
      {softBreak, none, "first\nsecond\nbold"},
      {U8("a\x1d\x1d"
          "b"),
       none, "a\n\nb"},
      // Looks like markup but is none: shown as written, never lost.
      {"<b>not a document", none, "<b>not a document"},
      {"<?xml version=\"1.0\"?><broken", none, "<?xml version=\"1.0\"?><broken"},
  };
  for (const Case& c : cases) EXPECT_EQ(NoteToPlainText(c.note, c.entries), c.expected) << c.note;
}

TEST_F(NoteTextTest, OlderNotesWithLegacyWeightsStillLoad) {
  // Notes written by older versions: a paragraph layout with weight 92 text.
  const wxString legacy =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<richtext version=\"1.0.0.0\" xmlns=\"http://www.wxwidgets.org\">\n"
      "  <paragraphlayout textcolor=\"#000000\" fontsize=\"9\" fontstyle=\"90\" fontweight=\"90\" "
      "fontunderlined=\"0\" fontface=\"Tahoma\" alignment=\"1\">\n"
      "    <paragraph><text fontweight=\"92\">Raises light</text><text>, folds to 3bets</text></paragraph>\n"
      "  </paragraphlayout>\n"
      "</richtext>\n";
  // Text runs join with no separator, so the two text elements read back as one line.
  EXPECT_EQ(NoteToPlainText(legacy, AutoNotes()), "Raises light, folds to 3bets");
}

}  // namespace
