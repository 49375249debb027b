#pragma once
// SharedBuffer: a reference-counted, read-only block of bytes (made by
// DecodeBase64, read by the hand formatter). Copies share the bytes.

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

class SharedBuffer {
 public:
  SharedBuffer() = default;
  explicit SharedBuffer(std::vector<uint8_t> bytes)
      : data_(std::make_shared<const std::vector<uint8_t>>(std::move(bytes))) {}

  int size() const { return data_ ? static_cast<int>(data_->size()) : 0; }
  const uint8_t* data() const { return data_ ? data_->data() : nullptr; }
  bool is_null() const { return !data_; }

  // Drop this handle's reference; the last one frees the bytes.
  void release() { data_.reset(); }

  // The bytes as text: UTF-8 when they are valid UTF-8, else Windows-1252
  // (each byte one character). Empty for a null or empty buffer.
  wxString ToString() const;

 private:
  std::shared_ptr<const std::vector<uint8_t>> data_;
};
