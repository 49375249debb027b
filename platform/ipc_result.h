#pragma once
// Results of the shared-memory channel objects: a value, or the reason there is none.
// Nothing here throws; callers log the reason and carry on.

#include <string>
#include <utility>
#include <variant>

struct IpcError {
  int code = 0;         // errno of the failed call, 0 when we refused the object ourselves
  std::string message;  // readable text naming the object and the cause
};

template <class T>
class IpcResult {
 public:
  IpcResult(T value) : state_(std::move(value)) {}
  IpcResult(IpcError error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  const IpcError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, IpcError> state_;
};
