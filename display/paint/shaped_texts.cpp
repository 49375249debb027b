#include "display/paint/shaped_texts.h"

#include <glib-object.h>
#include <pango/pango.h>

#include <array>
#include <cassert>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

#include <wx/thread.h>

#include "core/lru_cache.h"

namespace {

std::uint32_t NextShaperId() {
  static std::uint32_t next = 0;
  return ++next;
}

}  // namespace

TextShaper::TextShaper(PangoContext* context, const ShapeState& state, bool underlined)
    : context_(context), state_(state), underlined_(underlined), id_(NextShaperId()) {}

TextShaper::~TextShaper() { g_object_unref(context_); }

PangoLayout* TextShaper::NewLayout(std::string_view text) const {
  PangoLayout* layout = pango_layout_new(context_);
  if (underlined_) {
    // From the text's start to its end, whatever text is set later.
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }
  pango_layout_set_text(layout, text.data(), int(text.size()));
  return layout;
}

ShapedText::ShapedText(const TextShaper& shaper, std::string_view text)
    : layout_(shaper.NewLayout(text)), shaperId_(shaper.id()), text_(text) {
  Measure();
}

ShapedText::~ShapedText() { g_object_unref(layout_); }

void ShapedText::Reshape(std::string_view text) {
  text_.assign(text);
  pango_layout_set_text(layout_, text.data(), int(text.size()));
  Measure();
}

void ShapedText::Measure() { pango_layout_get_pixel_size(layout_, &width_, &height_); }

namespace shaped_texts {

namespace {

// A kept text; its key is its shaper's id and its text, both its shaped
// text's own.
struct Entry {
  std::shared_ptr<ShapedText> shaped;
  std::size_t bytes;
};

struct KeyView {
  std::uint32_t shaper;
  std::string_view text;
  bool operator==(const KeyView&) const = default;
};

KeyView KeyOf(const ShapedText& shaped) { return {shaped.shaperId(), shaped.text()}; }

struct KeyHash {
  std::size_t operator()(const KeyView& k) const {
    return std::hash<std::string_view>()(k.text) ^ (std::size_t(k.shaper) * 0x9E3779B97F4A7C15ull);
  }
};

struct State {
  // Most recently used first; the index's keys view the entries' shaped
  // texts, which keep their text while they are kept.
  std::list<Entry> order;
  std::unordered_map<KeyView, std::list<Entry>::iterator, KeyHash> index;
  std::size_t bytes = 0;
  LruCache<std::pair<FontSpec, ShapeState>, std::shared_ptr<const TextShaper>> shapers{kMaxShapers};
  std::uint64_t hits = 0;
  std::uint64_t misses = 0;
  std::uint64_t shapings = 0;
  bool keeping = true;

  // Texts missed lately, by a fingerprint of their key in a slot of their
  // hash: a text is kept from its second sighting on, so texts that never
  // come back (a number that only grows) cost no keeping.
  std::array<std::uint32_t, 8192> missed{};
  bool MissedBefore(std::size_t hash) {
    std::uint32_t& slot = missed[hash % missed.size()];
    const std::uint32_t fingerprint = std::uint32_t(hash >> 32) | 1;
    if (slot == fingerprint) return true;
    slot = fingerprint;
    return false;
  }

  bool Full(std::size_t adding) const { return order.size() >= kMaxTexts || bytes + adding > kMaxBytes; }

  // Lets go of a kept text; its shaped text is handed back.
  std::shared_ptr<ShapedText> Drop(std::list<Entry>::iterator entry) {
    index.erase(KeyOf(*entry->shaped));
    bytes -= entry->bytes;
    std::shared_ptr<ShapedText> shaped = std::move(entry->shaped);
    order.erase(entry);
    return shaped;
  }

  // Shapes `text` on a kept entry's layout, which nothing else holds, and
  // keeps it as the most recently used under its new key: the entry's list
  // and index nodes serve again, so nothing is allocated or freed.
  std::shared_ptr<ShapedText> Rekey(std::list<Entry>::iterator entry, std::string_view text, std::size_t size) {
    auto node = index.extract(KeyOf(*entry->shaped));
    bytes -= entry->bytes;
    entry->shaped->Reshape(text);
    entry->bytes = size;
    bytes += size;
    order.splice(order.begin(), order, entry);
    node.key() = KeyOf(*entry->shaped);
    index.insert(std::move(node));
    return entry->shaped;
  }

  // Keeps a new entry as the most recently used.
  void Add(std::shared_ptr<ShapedText> shaped, std::size_t size) {
    order.push_front(Entry{std::move(shaped), size});
    index.emplace(KeyOf(*order.front().shaped), order.begin());
    bytes += size;
  }

  // Lets go of the texts of a shaper no longer kept: no look-up can find
  // them under its id again, and their layouts would keep its context.
  void DropTextsOf(std::uint32_t shaperId) {
    for (auto it = order.begin(); it != order.end();) {
      const auto next = std::next(it);
      if (it->shaped->shaperId() == shaperId) Drop(it);
      it = next;
    }
  }

  // Drops the least recently used beyond the budget, never the newest.
  void Trim() {
    while (order.size() > 1 && (order.size() > kMaxTexts || bytes > kMaxBytes)) Drop(std::prev(order.end()));
  }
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

std::size_t KeyBytes(std::string_view text) {
  // The entry with its list links, its index node and the text beyond the
  // string's own room.
  constexpr std::size_t kInPlace = sizeof(std::string) - 1;
  return sizeof(Entry) + 2 * sizeof(void*) + sizeof(KeyView) + 4 * sizeof(void*) +
         (text.size() > kInPlace ? text.size() + 1 : 0);
}

std::shared_ptr<const TextShaper> FindShaper(const FontSpec& font, const ShapeState& state) {
  State& s = TheState();
  const auto* found = s.shapers.Find({font, state});
  return found ? *found : nullptr;
}

void KeepShaper(const FontSpec& font, const ShapeState& state, std::shared_ptr<const TextShaper> shaper) {
  State& s = TheState();
  std::vector<std::shared_ptr<const TextShaper>> retired;
  s.shapers.Put({font, state}, std::move(shaper), 0, &retired);
  for (const auto& old : retired) s.DropTextsOf(old->id());
}

std::shared_ptr<ShapedText> Shape(const TextShaper& shaper, std::string_view text, std::shared_ptr<ShapedText> former) {
  State& s = TheState();
  if (s.keeping) {
    if (auto found = s.index.find(KeyView{shaper.id(), text}); found != s.index.end()) {
      ++s.hits;
      s.order.splice(s.order.begin(), s.order, found->second);
      return found->second->shaped;
    }
    ++s.misses;
  }
  if (former && former->shaperId() != shaper.id()) former.reset();
  ++s.shapings;
  const std::size_t size = EstimatedBytes(text.size()) + KeyBytes(text);
  if (!s.keeping || size > kMaxBytes || !s.MissedBefore(KeyHash()(KeyView{shaper.id(), text}))) {
    if (former && former.use_count() == 1) {
      former->Reshape(text);
      return former;
    }
    return std::make_shared<ShapedText>(shaper, text);
  }
  // A layout nothing else shows is shaped anew: the caller's own; when
  // something has to go to make room, its own taken back from the cache
  // before the least recently used ones.
  if (former && former.use_count() == 1) {
    former->Reshape(text);
    s.Add(former, size);
    s.Trim();
    return former;
  }
  if (s.Full(size)) {
    if (former && former.use_count() == 2) {
      const auto found = s.index.find(KeyOf(*former));
      if (found != s.index.end() && found->second->shaped == former) {
        former.reset();
        auto shaped = s.Rekey(found->second, text, size);
        s.Trim();
        return shaped;
      }
    }
    while (!s.order.empty() && s.Full(size)) {
      const auto oldest = std::prev(s.order.end());
      if (oldest->shaped.use_count() == 1 && oldest->shaped->shaperId() == shaper.id()) {
        auto shaped = s.Rekey(oldest, text, size);
        s.Trim();
        return shaped;
      }
      s.Drop(oldest);
    }
  }
  auto shaped = std::make_shared<ShapedText>(shaper, text);
  s.Add(shaped, size);
  return shaped;
}

std::size_t Count() { return TheState().order.size(); }
std::size_t Bytes() { return TheState().bytes; }
std::uint64_t Hits() { return TheState().hits; }
std::uint64_t Misses() { return TheState().misses; }
std::uint64_t Shapings() { return TheState().shapings; }

void Clear() {
  State& s = TheState();
  s.index.clear();
  s.order.clear();
  s.bytes = 0;
  s.shapers.Clear();
  s.missed.fill(0);
}

void SetKeeping(bool keep) { TheState().keeping = keep; }

}  // namespace shaped_texts
