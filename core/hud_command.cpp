/*
 * Builds, reads and encodes one wire record. A record is a 4-byte total length, a zero byte, a
 * one-byte code and a 2-byte argument count, followed by a tag byte and a value for each argument.
 * AddArg keeps size_ equal to the encoded length as arguments are appended, so Serialize and
 * AppendTo size their output from it without an extra pass. DeserializeInPlace checks every length
 * against the record's end and reuses the existing argument storage; Deserialize wraps it and
 * empties the command on failure. A getter returns a zero value when ArgTag does not report its
 * tag.
 */
#include "core/hud_command.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/log.h"
#include "core/utf8.h"
#include "core/wire_bytes.h"

namespace {
// Returned by reference for a missing or non-string argument, so it lives as long as the program.
const std::string kEmptyText;
}

// A new command's size counts the header alone; ten arguments fit before any reallocation.
HudCommand::HudCommand(int32_t code) : code_(code), size_(kHeaderSize) { args_.reserve(10); }

// Lays out the action byte and then the updater key, which is the layout of code 10 and code 4
// commands.
HudCommand::HudCommand(int32_t code, uint8_t action, uint32_t key) : HudCommand(code) {
  AddByteArg(action);
  AddUIntArg(key);
}

bool HudCommand::AddArg(HudCommandArg arg) {
  // Refuses the argument and logs, leaving the command as it was.
  if (args_.size() >= kMaxArgs) {
    LogFormatted("HudCommand", "Command %d refused its argument %zu (the limit is %zu)", code_, args_.size() + 1,
                 kMaxArgs);
    return false;
  }
  // The tag has to fit the one byte Serialize writes for it.
  if (arg.tag < 0 || arg.tag > 255) return false;
  // Raw string arguments must already be short enough and valid UTF-8; AddUtf8Arg trims or empties
  // them before they reach this check.
  if (arg.tag == HUD_ARG_STRING && (arg.text.size() > kMaxStringBytes || !IsValidUtf8(arg.text))) return false;
  // Sums in 64 bits, so a command that would pass 4 GiB is refused instead of wrapping the 32-bit
  // length field.
  const uint64_t grown = uint64_t{size_} + arg.WireSize();
  if (grown > std::numeric_limits<uint32_t>::max()) return false;
  size_ = static_cast<uint32_t>(grown);
  args_.push_back(std::move(arg));
  return true;
}

bool HudCommand::AddStringArg(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return AddUtf8Arg(std::string_view(utf8.data(), utf8.length()));
}

bool HudCommand::AddUtf8Arg(std::string_view utf8) {
  // Invalid UTF-8 is sent as an empty string instead of refusing the argument.
  if (!IsValidUtf8(utf8)) utf8 = {};
  if (utf8.size() > kMaxStringBytes) {
    const size_t cut = Utf8PrefixLength(utf8, kMaxStringBytes);
    LogFormatted("HudCommand", "Command %d: string argument of %zu bytes cut to %zu bytes", code_, utf8.size(), cut);
    utf8 = utf8.substr(0, cut);
  }
  return AddArg(HudCommandArg::Utf8(utf8));
}

// A false result cannot tell a false argument from a missing or mistyped one; the other getters
// likewise return 0 or empty.
bool HudCommand::GetBoolArg(size_t index) const { return ArgTag(index) == HUD_ARG_BOOL ? args_[index].b : false; }

uint8_t HudCommand::GetByteArg(size_t index) const { return ArgTag(index) == HUD_ARG_BYTE ? args_[index].byte : 0; }

int32_t HudCommand::GetIntArg(size_t index) const { return ArgTag(index) == HUD_ARG_INT ? args_[index].i : 0; }

uint32_t HudCommand::GetUIntArg(size_t index) const { return ArgTag(index) == HUD_ARG_UINT ? args_[index].u : 0; }

double HudCommand::GetDoubleArg(size_t index) const { return ArgTag(index) == HUD_ARG_DOUBLE ? args_[index].d : 0.0; }

wxString HudCommand::GetStringArg(size_t index) const {
  const std::string& text = GetUtf8Arg(index);
  // Nearly every text the tracker sends is ASCII, which widens as it is:
  // four times faster than the converter, which measures before it converts.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return wxString(std::wstring(text.begin(), text.end()));
  return wxString::FromUTF8Unchecked(text.data(), text.size());
}

const std::string& HudCommand::GetUtf8Arg(size_t index) const {
  return ArgTag(index) == HUD_ARG_STRING ? args_[index].text : kEmptyText;
}

void HudCommand::ClearArgs() {
  args_.clear();
  // Resets size_ along with the arguments, so the length field matches again.
  size_ = kHeaderSize;
}

// dest needs room for size_ bytes. For example, one bool and one uint argument write 8 header
// bytes, then 2 and 5 bytes, 15 in all.
uint32_t HudCommand::Serialize(uint8_t* dest) const {
  uint8_t* p = dest;
  p = PutU32(p, size_);
  *p++ = 0;
  *p++ = static_cast<uint8_t>(code_);
  p = PutU16(p, static_cast<uint16_t>(args_.size()));
  for (const HudCommandArg& arg : args_) {
    *p++ = static_cast<uint8_t>(arg.tag);
    switch (arg.tag) {
      case HUD_ARG_BOOL: *p++ = arg.b ? 1 : 0; break;
      case HUD_ARG_BYTE: *p++ = arg.byte; break;
      case HUD_ARG_INT: p = PutU32(p, static_cast<uint32_t>(arg.i)); break;
      case HUD_ARG_UINT: p = PutU32(p, arg.u); break;
      case HUD_ARG_DOUBLE: p = PutF64(p, arg.d); break;
      case HUD_ARG_STRING: p = WriteUtf8Arg(p, arg.text); break;
      // A tag with no known payload writes only its tag byte.
      default: break;
    }
  }
  return size_;
}

// Appends after any bytes already in out, growing it by exactly the encoded size.
void HudCommand::AppendTo(std::vector<uint8_t>& out) const {
  const size_t at = out.size();
  out.resize(at + size_);
  Serialize(out.data() + at);
}

const uint8_t* HudCommand::Deserialize(const uint8_t* src, const uint8_t* end) {
  const uint8_t* next = DeserializeInPlace(src, end);
  // DeserializeInPlace may fail with the arguments half overwritten, so the command is emptied to
  // code 0 with no arguments.
  if (next == nullptr) {
    code_ = 0;
    ClearArgs();
  }
  return next;
}

const uint8_t* HudCommand::DeserializeInPlace(const uint8_t* src, const uint8_t* end) {
  // A null, reversed or too-short range is rejected before any byte is read.
  if (src == nullptr || end < src || static_cast<size_t>(end - src) < kHeaderSize) return nullptr;
  const uint32_t length = GetU32(src);
  // The length counts the header too, so a value below the header or past the buffer is malformed.
  if (length < kHeaderSize || length > static_cast<size_t>(end - src)) return nullptr;
  const uint8_t* record_end = src + length;
  // Byte 4, the zero that Serialize writes, is not checked.
  const int32_t code = src[5];
  const uint16_t count = GetU16(src + 6);

  const uint8_t* p = src + kHeaderSize;
  // Every argument takes at least its tag byte: a count that the record
  // cannot hold must not reserve memory for it.
  const size_t room = static_cast<size_t>(record_end - p);
  if (count > room) return nullptr;
  // The arguments are read over the ones already here: when one command
  // reads a whole batch, their storage and the strings' buffers serve
  // every record, and decoding allocates nothing once they are big enough.
  args_.resize(count);
  uint64_t size = kHeaderSize;
  for (HudCommandArg& arg : args_) {
    // Fails when the count promises more arguments than the record holds.
    if (p >= record_end) return nullptr;
    arg.tag = *p++;
    // Clears the previous record's value. A non-string argument also drops its old text, while a
    // string keeps its buffer for reuse.
    arg.d = 0.0;
    if (arg.tag != HUD_ARG_STRING) arg.text.clear();
    const size_t left = static_cast<size_t>(record_end - p);
    switch (arg.tag) {
      case HUD_ARG_BOOL:
      case HUD_ARG_BYTE:
        if (left < 1) return nullptr;
        if (arg.tag == HUD_ARG_BOOL)
          arg.b = *p != 0;
        else
          arg.byte = *p;
        p += 1;
        break;
      case HUD_ARG_INT:
      case HUD_ARG_UINT:
        if (left < 4) return nullptr;
        arg.u = GetU32(p);  // same bits for int32 and uint32
        p += 4;
        break;
      case HUD_ARG_DOUBLE:
        if (left < 8) return nullptr;
        arg.d = GetF64(p);
        p += 8;
        break;
      case HUD_ARG_STRING:
        p = ReadUtf8Arg(p, record_end, arg.text);
        if (p == nullptr) return nullptr;
        break;
      // An unknown tag has no payload, so the next byte is read as the next tag.
      default: break;
    }
    // The size is rebuilt from what was read, not taken from the record's length field.
    size += arg.WireSize();
  }
  // code_ changes only once every argument has parsed.
  code_ = code;
  // Bytes past the last argument belong to the record and are skipped;
  // the size in memory is what this command serialises to.
  size_ = static_cast<uint32_t>(size);
  return record_end;
}

// Compares code, size and count cheaply first, then the encoded bytes, so tags and values match
// only when their encodings do.
bool HudCommand::operator==(const HudCommand& other) const {
  if (code_ != other.code_ || size_ != other.size_ || args_.size() != other.args_.size()) return false;
  std::vector<uint8_t> mine, theirs;
  AppendTo(mine);
  other.AppendTo(theirs);
  return mine == theirs;
}
