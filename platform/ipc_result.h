#pragma once
// Results of the shared-memory channel objects: a value, or the reason there is none.
// Nothing here throws; callers log the reason and carry on.

#include <string>
#include <utility>
#include <variant>

namespace platform {

struct IpcError {
  // Why there is no object, for callers that act on the reason.
  enum class Kind {
    kSystem,        // a call failed for another reason; `code` says which
    kMissing,       // no object of that name
    kExists,        // creating: the name is taken
    kForeignOwner,  // refused: another user owns it
    kOpenToOthers,  // refused: other users may change it
    kNotAnObject,   // refused: not a shared-memory object
    kTooSmall,      // refused: shorter than needed
    kInvalid,       // refused: the request itself makes no sense
  };
  Kind kind = Kind::kSystem;
  int code = 0;         // errno of the failed call, 0 when we refused the object ourselves
  std::string message;  // readable text naming the object and the cause
  std::string object;   // the object's name ("/B_mutex")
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

}  // namespace platform
