#pragma once
// SharedPtr: the reference-counted owning pointer used for items, updaters
// and formatters. It is std::shared_ptr (atomic counts, so handles may be
// copied and dropped on any thread) with the few extra names the rest of
// the code uses.

#include <memory>
#include <utility>

template <class T>
class SharedPtr : public std::shared_ptr<T> {
 public:
  using std::shared_ptr<T>::shared_ptr;

  SharedPtr() = default;
  SharedPtr(const std::shared_ptr<T>& other) : std::shared_ptr<T>(other) {}
  SharedPtr(std::shared_ptr<T>&& other) : std::shared_ptr<T>(std::move(other)) {}

  // Drop this handle's reference; the last one deletes the object.
  void release() { this->reset(); }

  // True while the handle holds an object.
  bool valid() const { return this->get() != nullptr; }
  bool is_null() const { return this->get() == nullptr; }
};

// Create an object and hold it in a SharedPtr.
template <class T, class... Args>
SharedPtr<T> MakeShared(Args&&... args) {
  return SharedPtr<T>(std::make_shared<T>(std::forward<Args>(args)...));
}
