#include "display/paint/shaped_texts.h"

#include <glib-object.h>
#include <pango/pango.h>

#include <cassert>

#include <wx/thread.h>

#include "core/lru_cache.h"

ShapedText::~ShapedText() { g_object_unref(layout_); }

namespace shaped_texts {

namespace {

struct State {
  LruCache<ShapeKey, std::shared_ptr<const ShapedText>> cache{kMaxTexts, kMaxBytes};
  std::uint64_t hits = 0;
  std::uint64_t misses = 0;
};

// Never destroyed: the layouts inside must not outlive pango at exit.
State& TheState() {
  assert(wxIsMainThread() && "texts are shaped on the GUI thread only");
  static auto* state = new State;
  return *state;
}

constexpr std::size_t kLayoutRecords = 2048;

}  // namespace

std::size_t EstimatedBytes(std::size_t utf8Bytes) {
  return kLayoutRecords + utf8Bytes * (1 + sizeof(PangoGlyphInfo) + sizeof(int));
}

std::size_t KeyBytes(const ShapeKey& key) {
  return 2 * (sizeof(ShapeKey) + key.font.face.length() * sizeof(wxChar) + key.text.capacity());
}

std::shared_ptr<const ShapedText> Find(const ShapeKey& key) {
  State& state = TheState();
  if (auto* found = state.cache.Find(key)) {
    ++state.hits;
    return *found;
  }
  ++state.misses;
  return nullptr;
}

void Keep(const ShapeKey& key, std::shared_ptr<const ShapedText> text) {
  TheState().cache.Put(key, std::move(text), EstimatedBytes(key.text.size()) + KeyBytes(key));
}

std::size_t Count() { return TheState().cache.Size(); }
std::size_t Bytes() { return TheState().cache.Bytes(); }
std::uint64_t Hits() { return TheState().hits; }
std::uint64_t Misses() { return TheState().misses; }
void Clear() { TheState().cache.Clear(); }

}  // namespace shaped_texts
