#pragma once
// LruCache: a map that holds at most so many entries and so many bytes,
// dropping the least recently used entries to stay within both. For caches
// keyed by what the tracker sends, which would otherwise grow with every
// distinct text. Not thread-safe; each cache lives on one thread.

#include <cstddef>
#include <limits>
#include <list>
#include <map>
#include <utility>
#include <vector>

template <class Key, class Value>
class LruCache {
 public:
  explicit LruCache(std::size_t maxEntries, std::size_t maxBytes = std::numeric_limits<std::size_t>::max())
      : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

  // The value, now the most recently used; nullptr when absent.
  Value* Find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->value;
  }

  // Stores the value (replacing one under the key) as the most recently
  // used, then drops the least recently used until both limits hold, handing
  // them to `dropped` when given. A value larger than the byte limit on its
  // own is not kept; false then.
  bool Put(const Key& key, Value value, std::size_t bytes = 0, std::vector<Value>* dropped = nullptr) {
    Erase(key);
    if (bytes > maxBytes_ || maxEntries_ == 0) return false;
    order_.push_front(Entry{key, std::move(value), bytes});
    index_.emplace(key, order_.begin());
    bytes_ += bytes;
    while (order_.size() > maxEntries_ || bytes_ > maxBytes_) {
      bytes_ -= order_.back().bytes;
      index_.erase(order_.back().key);
      if (dropped) dropped->push_back(std::move(order_.back().value));
      order_.pop_back();
    }
    return true;
  }

  // True when the key was not held; it is held from now on (a set of names
  // seen lately, so that a log line is written once per name).
  bool Remember(const Key& key) {
    if (Find(key)) return false;
    Put(key, Value());
    return true;
  }

  void Erase(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    bytes_ -= it->second->bytes;
    order_.erase(it->second);
    index_.erase(it);
  }

  void Clear() {
    index_.clear();
    order_.clear();
    bytes_ = 0;
  }

  std::size_t Size() const { return order_.size(); }
  std::size_t Bytes() const { return bytes_; }

 private:
  struct Entry {
    Key key;
    Value value;
    std::size_t bytes;
  };

  std::size_t maxEntries_;
  std::size_t maxBytes_;
  std::size_t bytes_ = 0;
  std::list<Entry> order_;  // most recently used first
  std::map<Key, typename std::list<Entry>::iterator> index_;
};
