#pragma once
// SharedArray: a growable array whose storage is shared by every copy of its
// handle. A push, insert, erase, append or resize through any handle is seen
// through all handles that share the storage (there is no copy-on-write and
// no handle ever moves to private storage except through clone()).
//
// Handles may be copied and dropped on any thread (the reference count is
// atomic); the elements are not guarded: whoever shares an array between
// threads guards it with a lock of its own.
//
// A default-constructed handle already owns empty storage, so copies of it
// share later appends. release() and alloc(0, 0) make a null handle; a null
// handle reads as empty and a push on it gives it fresh storage of its own.
//
// Capacity grows 10, 20, 40 ... doubling up to steps of 1024 slots and never
// shrinks.

#include <algorithm>
#include <cassert>
#include <memory>
#include <vector>

template <class T>
class SharedArray {
 public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  SharedArray() : data_(std::make_shared<std::vector<T>>()) {}

  // An array of `count` default values with room for max(10, count).
  explicit SharedArray(int count) { alloc(count, std::max(10, count)); }

  // Replace this handle's storage by new storage of `count` default values
  // and `capacity` slots; with both 0 or less the handle ends null.
  void alloc(int count, int capacity) {
    data_.reset();
    if (count <= 0 && capacity <= 0) return;
    data_ = std::make_shared<std::vector<T>>();
    data_->reserve(static_cast<size_t>(std::max(count, capacity)));
    data_->resize(static_cast<size_t>(std::max(count, 0)));
  }

  // Append a copy of the value; returns its index.
  int push_back(T value) {
    std::vector<T>& v = storage();
    grow_if_full(v);
    v.push_back(std::move(value));
    return static_cast<int>(v.size()) - 1;
  }

  // Insert a copy of the value at index 0, moving every element up one.
  void insert_front(T value) {
    std::vector<T>& v = storage();
    grow_if_full(v);
    v.insert(v.begin(), std::move(value));
  }

  // Remove the element at the index (0 <= index < size()); the removed
  // element is destroyed at once.
  void erase(int index) {
    assert(data_ && index >= 0 && index < size());
    data_->erase(data_->begin() + index);
  }

  void pop_front() { erase(0); }

  // Remove every element; capacity stays.
  void clear() {
    if (data_) data_->clear();
  }

  // A new, unshared array with copies of the elements (capacity at least 10).
  SharedArray clone() const {
    SharedArray copy(0);
    if (data_) {
      copy.data_->reserve(std::max<size_t>(10, data_->size()));
      copy.data_->assign(data_->begin(), data_->end());
    }
    return copy;
  }

  // Append copies of the other array's elements (seen by every sharer).
  void append(const SharedArray& other) {
    if (other.size() == 0) return;
    std::vector<T> items(other.begin(), other.end());  // other may be this
    std::vector<T>& v = storage();
    v.reserve(std::max<size_t>(10, v.size() + items.size()));
    for (T& item : items) v.push_back(std::move(item));
  }

  // Set the count: extra elements are default values, surplus ones are
  // destroyed (seen by every sharer).
  void resize(int count) {
    std::vector<T>& v = storage();
    const size_t n = static_cast<size_t>(std::max(count, 0));
    if (n > v.capacity()) v.reserve(std::max<size_t>(10, n));
    v.resize(n);
  }

  int size() const { return data_ ? static_cast<int>(data_->size()) : 0; }
  int capacity() const { return data_ ? static_cast<int>(data_->capacity()) : 0; }
  bool empty() const { return size() == 0; }
  bool is_null() const { return !data_; }

  // True when both handles share one storage.
  bool shares_with(const SharedArray& other) const { return data_ && data_ == other.data_; }

  // Element access; the caller keeps 0 <= index < size().
  T& at(int index) const {
    assert(data_ && index >= 0 && index < size());
    return (*data_)[static_cast<size_t>(index)];
  }
  T& operator[](int index) const { return at(index); }

  // Drop this handle's reference; the last one destroys the elements.
  void release() { data_.reset(); }

  iterator begin() const { return data_ ? data_->begin() : iterator(); }
  iterator end() const { return data_ ? data_->end() : iterator(); }

 private:
  std::vector<T>& storage() {
    if (!data_) data_ = std::make_shared<std::vector<T>>();
    return *data_;
  }

  // Growth steps: 10, then doubling, but never more than 1024 slots at once.
  static void grow_if_full(std::vector<T>& v) {
    const size_t cap = v.capacity();
    if (v.size() < cap) return;
    v.reserve(std::max<size_t>(10, std::min(2 * cap, cap + 1024)));
  }

  std::shared_ptr<std::vector<T>> data_;
};
