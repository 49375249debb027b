#include "core/shared_buffer.h"

#include <string_view>

#include "core/utf8.h"

wxString SharedBuffer::ToString() const {
  if (size() <= 0) return wxString();
  std::string_view bytes(reinterpret_cast<const char*>(data()), static_cast<size_t>(size()));
  if (IsValidUtf8(bytes)) return wxString::FromUTF8Unchecked(bytes.data(), bytes.size());
  // Not UTF-8: read the bytes in the single-byte Western code page.
  return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}
