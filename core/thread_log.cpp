#include "core/thread_log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "core/log.h"
#include "core/process_clock.h"
#include "platform/thread_id.h"

namespace {

enum NoteKind : uint8_t { kText, kTextNumber, kHexText };

// One note. Only the owning thread writes it; a dump on another thread may
// read it at the same moment. `seq` is 2n+1 while note n is being written
// and 2n+2 once it is whole, so a reader keeps a note only when `seq` says
// note n both before and after reading the fields. Every field is atomic
// (plain loads and stores on this hardware); a field's release store
// publishes the odd `seq` before it, so a reader that sees any new field
// sees the note as in progress.
struct Note {
  std::atomic<uint64_t> seq{0};
  std::atomic<double> seconds{0.0};
  std::atomic<const char*> category{nullptr};
  std::atomic<const char*> text{nullptr};
  std::atomic<int64_t> number{0};
  std::atomic<uint8_t> kind{kText};
};

struct NoteView {
  double seconds;
  const char* category;
  const char* text;
  int64_t number;
  uint8_t kind;
};

// The notes of one thread id. Never freed: a crash report may dump it
// during exit, and a thread that later gets the same id carries on in it,
// as the notes of one id have always been one list.
struct Ring {
  std::atomic<uint32_t> threadId{0};
  std::atomic<uint64_t> written{0};  // notes ever written; the last 64 are kept
  Note notes[kThreadLogEntries];

  double Add(const char* category, const char* text, int64_t number, uint8_t kind) {
    const double now = ElapsedSeconds();
    const uint64_t n = written.load(std::memory_order_relaxed);
    Note& note = notes[n % kThreadLogEntries];
    note.seq.store(2 * n + 1, std::memory_order_relaxed);
    note.seconds.store(now, std::memory_order_release);
    note.category.store(category, std::memory_order_release);
    note.text.store(text, std::memory_order_release);
    note.number.store(number, std::memory_order_release);
    note.kind.store(kind, std::memory_order_release);
    note.seq.store(2 * n + 2, std::memory_order_release);
    written.store(n + 1, std::memory_order_release);
    return now;
  }

  // Note n as it was written, or false when it is being overwritten.
  bool Read(uint64_t n, NoteView* out) const {
    const Note& note = notes[n % kThreadLogEntries];
    const uint64_t whole = 2 * n + 2;
    if (note.seq.load(std::memory_order_acquire) != whole) return false;
    out->seconds = note.seconds.load(std::memory_order_acquire);
    out->category = note.category.load(std::memory_order_acquire);
    out->text = note.text.load(std::memory_order_acquire);
    out->number = note.number.load(std::memory_order_acquire);
    out->kind = note.kind.load(std::memory_order_acquire);
    return note.seq.load(std::memory_order_relaxed) == whole && out->category && out->text;
  }
};

struct Registry {
  std::mutex lock;  // the list of rings; never taken to add a note
  std::vector<Ring*> rings;
};

// Never destroyed: a crash report may dump it during exit.
Registry& Rings() {
  static Registry* registry = new Registry;
  return *registry;
}

thread_local Ring* t_ring = nullptr;

Ring& ThisThreadsRing() {
  if (t_ring) return *t_ring;
  const uint32_t id = platform::CurrentThreadId();
  Registry& registry = Rings();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto same = std::find_if(registry.rings.begin(), registry.rings.end(),
                           [id](const Ring* ring) { return ring->threadId.load(std::memory_order_relaxed) == id; });
  if (same != registry.rings.end()) {
    t_ring = *same;
  } else {
    t_ring = new Ring;
    t_ring->threadId.store(id, std::memory_order_relaxed);
    registry.rings.push_back(t_ring);
  }
  return *t_ring;
}

// Texts of AddThreadLog, each kept once. Bounded: a caller that put a
// counter in its text would otherwise grow this without end.
const char kTextNotKept[] = "(text not kept: too many distinct notes)";

struct KeptTexts {
  std::mutex lock;
  std::unordered_set<std::string> texts;
};

// Never destroyed, like the rings that point into it.
KeptTexts& Kept() {
  static KeptTexts* kept = new KeptTexts;
  return *kept;
}

const char* KeptText(const wxString& text) {
  const std::string utf8 = text.utf8_string();
  KeptTexts& kept = Kept();
  std::lock_guard<std::mutex> guard(kept.lock);
  auto found = kept.texts.find(utf8);
  if (found != kept.texts.end()) return found->c_str();
  if (kept.texts.size() >= kThreadLogKeptTexts) return kTextNotKept;
  return kept.texts.insert(utf8).first->c_str();
}

wxString Message(const NoteView& note) {
  const wxString text = wxString::FromUTF8(note.text);
  switch (note.kind) {
    case kTextNumber: return text + wxString::Format("%lld", static_cast<long long>(note.number));
    case kHexText: return wxString::Format("[%08X] ", static_cast<unsigned>(note.number)) + text;
    default: return text;
  }
}

}  // namespace

double AddThreadNote(const char* category, const char* text) { return ThisThreadsRing().Add(category, text, 0, kText); }

double AddThreadNote(const char* category, const char* text, int64_t number) {
  return ThisThreadsRing().Add(category, text, number, kTextNumber);
}

double AddThreadNoteHex(const char* category, const char* text, uint32_t number) {
  return ThisThreadsRing().Add(category, text, number, kHexText);
}

void AddThreadLog(const wxString& category, const wxString& message) {
  ThisThreadsRing().Add(KeptText(category), KeptText(message), 0, kText);
}

void DumpThreadLog(const std::function<void(const wxString& line)>& write) {
  Registry& registry = Rings();
  std::unique_lock<std::mutex> guard(registry.lock, std::try_to_lock);
  for (int tries = 0; !guard.owns_lock() && tries < 100; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    guard.try_lock();
  }
  write("Begin Logging Dump");
  if (!guard.owns_lock()) {
    write("The thread log is in use by another thread; its entries are skipped");
  } else {
    std::vector<const Ring*> rings(registry.rings.begin(), registry.rings.end());
    std::sort(rings.begin(), rings.end(), [](const Ring* a, const Ring* b) {
      return a->threadId.load(std::memory_order_relaxed) < b->threadId.load(std::memory_order_relaxed);
    });
    for (const Ring* ring : rings) {
      const uint64_t written = ring->written.load(std::memory_order_acquire);
      if (written == 0) continue;
      // Copied newest first before any formatting, so that a thread still
      // writing laps as few of them as it can; a note it overwrote ends
      // the copy, as every older one is gone too.
      NoteView notes[kThreadLogEntries];
      size_t kept = 0;
      for (uint64_t n = written; n > 0 && kept < kThreadLogEntries && ring->Read(n - 1, &notes[kept]); --n) ++kept;
      write(wxString::Format("Thread: %08X", ring->threadId.load(std::memory_order_relaxed)));
      // Read after the copy: no note it holds is younger.
      const double now = ElapsedSeconds();
      while (kept > 0) {
        const NoteView& note = notes[--kept];
        write(
            wxString::Format("[+%06.4f] %s: %s", now - note.seconds, wxString::FromUTF8(note.category), Message(note)));
      }
    }
  }
  write("End Logging Dump");
}

void DumpThreadLog() {
  DumpThreadLog([](const wxString& line) { Log("ThreadLog", line); });
}

void ClearThreadLogForTests() {
  Registry& registry = Rings();
  std::lock_guard<std::mutex> guard(registry.lock);
  for (Ring* ring : registry.rings) {
    ring->written.store(0, std::memory_order_release);
    for (Note& note : ring->notes) note.seq.store(0, std::memory_order_relaxed);
  }
  // No note points at them any more.
  std::lock_guard<std::mutex> kept(Kept().lock);
  Kept().texts.clear();
}

std::mutex& ThreadLogLockForTests() { return Rings().lock; }
