// Costs of player notes: a note turned into plain text (the note icon's hover
// text, made on the receive thread for every note update) for an 8 KB and a
// 64 KB note, as rich-text XML and as plain text, beside the reference of
// merely decoding the same bytes into a string; and opening the notes dialog
// on a 200-line note (needs an X display) beside opening an empty one.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/richtext/richtextxml.h>

#include <string>

#include "dialogs/notes/note_colours.h"
#include "dialogs/notes/notes_dialog.h"
#include "display/items/note_text.h"
#include "support/wx_start.h"

namespace {

// A note of about `bytes` bytes in lines of 60 characters with some accents.
wxString PlainNote(size_t bytes) {
  wxString note;
  const wxString line = wxString::FromUTF8("Calls 3bets light, folds to 4bets; caf\xc3\xa9 limps AJo. ");
  while (note.utf8_str().length() < bytes) note += line + "\n";
  return note;
}

wxString XmlNote(size_t bytes) {
  wxRichTextBuffer buffer;
  LoadNotePlainText(buffer, PlainNote(bytes * 2 / 5));  // markup makes it about 2.5 times longer
  return SaveNoteXml(buffer);
}

void BM_DecodeReference(benchmark::State& state) {
  const std::string utf8 = PlainNote(size_t(state.range(0))).utf8_str().data();
  for (auto _ : state) benchmark::DoNotOptimize(wxString::FromUTF8(utf8.data(), utf8.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8.size()));
}
BENCHMARK(BM_DecodeReference)->Arg(8 << 10)->Arg(64 << 10)->Unit(benchmark::kMicrosecond);

void BM_PlainNoteToPlainText(benchmark::State& state) {
  wxtest::StartWxLibrary();
  const wxString note = PlainNote(size_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(NoteToPlainText(note, AutoNotes()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(note.utf8_str().length()));
}
BENCHMARK(BM_PlainNoteToPlainText)->Arg(8 << 10)->Arg(64 << 10)->Unit(benchmark::kMicrosecond);

void BM_XmlNoteToPlainText(benchmark::State& state) {
  wxtest::StartWxLibrary();
  const wxString note = XmlNote(size_t(state.range(0)));
  state.counters["xml_bytes"] = double(note.utf8_str().length());
  for (auto _ : state) benchmark::DoNotOptimize(NoteToPlainText(note, AutoNotes()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(note.utf8_str().length()));
}
BENCHMARK(BM_XmlNoteToPlainText)->Arg(8 << 10)->Arg(64 << 10)->Unit(benchmark::kMicrosecond);

bool StartGui() {
  static const bool started = [] {
    if (!getenv("DISPLAY") || !wxtest::StartGuiApp()) return false;
    wxRichTextBuffer::AddHandler(new wxRichTextXMLHandler("XML", "xml", wxRICHTEXT_TYPE_XML));
    BuildNoteColours();
    return true;
  }();
  return started;
}

// Opening a dialog, up to its first paint, then closing it; arg = note lines.
void BM_OpenNotesDialog(benchmark::State& state) {
  if (!StartGui()) {
    state.SkipWithError("no X display");
    return;
  }
  wxString xml;
  if (state.range(0) > 0) {
    wxString plain;
    for (int i = 0; i < state.range(0); ++i) plain += wxString::Format("Line %d: opens wide from the button\n", i);
    wxRichTextBuffer buffer;
    LoadNotePlainText(buffer, plain);
    xml = SaveNoteXml(buffer);
  }
  int site = 0;
  for (auto _ : state) {
    wdHudNotes* dialog = OpenNotesDialog(++site, "Ann", "", 1, xml, AutoNotes(), false);
    dialog->Update();
    wxTheApp->Yield(true);
    dialog->Destroy();
    wxTheApp->ProcessIdle();
  }
}
BENCHMARK(BM_OpenNotesDialog)->Arg(0)->Arg(200)->ArgName("lines")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
