#pragma once
// Decoding the base64 payload of raw hand histories.

#include <wx/string.h>

#include "core/shared_buffer.h"

// The bytes of `text` read as base64. CR and LF are skipped. Characters
// missing from a final group count as "A" (zero bits); "=" in the third or
// fourth place of a group leaves out that group's second or third byte; any
// other character outside A-Z a-z 0-9 + counts as "/". No bytes give a null
// buffer. Read the result as text with SharedBuffer::ToString.
SharedBuffer DecodeBase64(const wxString& text);
