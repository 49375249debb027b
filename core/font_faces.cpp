/*
 * Maps face names to whether fontconfig knows them and which family it resolves them to. Each
 * answer is cached by UTF-8 name in a mutex-guarded least-recently-used store of kKeptFaces
 * entries. Resolve checks the store and, on a miss, asks platform::MatchFontFace outside the lock,
 * then keeps the answer, so two threads missing the same name at once may both ask. CanonicalFace
 * keeps a known face as sent and otherwise gives the empty face, logging only tracker names.
 * DrawnFamily returns the resolved family.
 */
#include "core/font_faces.h"

#include <atomic>
#include <bit>
#include <mutex>
#include <optional>
#include <string>

#include "core/log.h"
#include "core/lru_cache.h"
#include "platform/font_families.h"

namespace font_faces {

namespace {

struct Resolved {
  bool known = false;
  wxString family;
};

class Answers {
 public:
  // Returns a copy, so the answer stays valid after the lock is released.
  std::optional<Resolved> Find(const std::string& face) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const Resolved* found = kept_.Find(face)) return *found;
    return std::nullopt;
  }
  void Keep(const std::string& face, const Resolved& resolved) {
    std::lock_guard<std::mutex> lock(mutex_);
    kept_.Put(face, resolved);
  }

 private:
  std::mutex mutex_;
  LruCache<std::string, Resolved> kept_{kKeptFaces};
};

// Never destroyed: items made late in the program's exit may still ask.
Answers& TheAnswers() {
  static auto* answers = new Answers;
  return *answers;
}

// Counts tracker faces replaced by the default face; it is atomic because CanonicalFace runs on
// any thread.
std::atomic<std::size_t> gFacesReplaced{0};

// What fontconfig makes of a face; unknown for the empty and the overlong.
Resolved Resolve(const wxString& face) {
  // Empty and overlong names are never cached and never sent to fontconfig.
  if (face.empty() || face.length() > kMaxFaceChars) return {};
  const std::string utf8 = face.utf8_string();
  if (std::optional<Resolved> found = TheAnswers().Find(utf8)) return *found;
  const platform::FontFaceMatch match = platform::MatchFontFace(utf8);
  // A match reported as known but with no family name counts as unknown.
  Resolved resolved{match.known && !match.family.empty(), wxString::FromUTF8(match.family)};
  // An unknown answer therefore always carries the empty family, which DrawnFamily returns.
  if (!resolved.known) resolved.family.clear();
  TheAnswers().Keep(utf8, resolved);
  return resolved;
}

}  // namespace

wxString CanonicalFace(const wxString& face, FaceOrigin origin) {
  if (face.empty() || Resolve(face).known) return face;
  // HUD faces become the default face silently and do not add to the count.
  if (origin == FaceOrigin::kHud) return wxString();
  // Once per doubling: a tracker may send thousands of names.
  if (const std::size_t count = ++gFacesReplaced; std::has_single_bit(count)) {
    // Counts 1, 2, 4, 8 and so on log; the 3rd or the 1000th replacement logs nothing. Left(100)
    // caps a long name in the line.
    Log("FontCache", wxString::Format("Font face \"%s\" is not known to fontconfig; the default face is used (%zu such "
                                      "requests)",
                                      face.Left(100), count));
  }
  return wxString();
}

wxString DrawnFamily(const wxString& face) { return Resolve(face).family; }

}  // namespace font_faces
