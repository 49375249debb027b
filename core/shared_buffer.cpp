#include "core/shared_buffer.h"

#include <string_view>

#include "core/utf8.h"
#include "core/windows_1252.h"

wxString SharedBuffer::ToString() const {
  if (size() <= 0) return wxString();
  std::string_view bytes(reinterpret_cast<const char*>(data()), static_cast<size_t>(size()));
  if (IsValidUtf8(bytes)) return wxString::FromUTF8Unchecked(bytes.data(), bytes.size());
  // Not UTF-8: read the bytes in the tracker platform's Western code page.
  return FromWindows1252(bytes);
}
