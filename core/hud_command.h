#pragma once
// HudCommand: one message between the tracker and the HUD, a command code and
// an ordered list of typed arguments, and its binary wire record.
//
// Wire record (little-endian, records back to back without padding):
//   offset 0  uint32  record length in bytes, this header included (Size())
//   offset 4  byte    0
//   offset 5  byte    command code (low 8 bits of Code())
//   offset 6  uint16  argument count
//   offset 8  each argument: 1 tag byte, then its value (see hud_codes.h)
//
// Size() always equals the wire length: the Add*Arg functions keep it right.
// Readers never fail: a missing argument or another tag reads as false, 0,
// 0.0 or an empty string, with no conversion between tags.
//
// A command belongs to one thread at a time; copying a command copies its
// arguments.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "core/hud_codes.h"
#include "core/hud_command_arg.h"

class HudCommand {
 public:
  static constexpr uint32_t kHeaderSize = 8;
  static constexpr size_t kMaxArgs = 65535;
  static constexpr size_t kMaxStringBytes = 65535;

  // A command with no arguments (size 8).
  explicit HudCommand(int32_t code = 0);
  // The table-action form: a byte argument `action` and a uint32 `key`
  // (size 15). Used for code 10 and for code 11 (action 52, key = item id).
  HudCommand(int32_t code, uint8_t action, uint32_t key);

  int32_t Code() const { return code_; }
  // Length of the wire record in bytes, header included.
  uint32_t Size() const { return size_; }
  size_t ArgCount() const { return args_.size(); }
  const std::vector<HudCommandArg>& Args() const { return args_; }
  // Tag of argument `index`, 0 when there is none.
  int32_t ArgTag(size_t index) const { return index < args_.size() ? args_[index].tag : 0; }

  // Append an argument; false (and nothing appended) when the command
  // already has 65,535 arguments or would outgrow 4 GiB, or when the tag
  // does not fit in a byte or a string is not valid UTF-8.
  bool AddArg(HudCommandArg arg);
  bool AddBoolArg(bool value) { return AddArg(HudCommandArg::Bool(value)); }
  bool AddByteArg(uint8_t value) { return AddArg(HudCommandArg::Byte(value)); }
  bool AddIntArg(int32_t value) { return AddArg(HudCommandArg::Int(value)); }
  bool AddUIntArg(uint32_t value) { return AddArg(HudCommandArg::UInt(value)); }
  bool AddDoubleArg(double value) { return AddArg(HudCommandArg::Double(value)); }
  // Text longer than 65,535 UTF-8 bytes is cut at a character boundary
  // (and the cut is logged).
  bool AddStringArg(const wxString& text);
  bool AddUtf8Arg(std::string_view utf8);

  bool GetBoolArg(size_t index) const;
  uint8_t GetByteArg(size_t index) const;
  int32_t GetIntArg(size_t index) const;
  uint32_t GetUIntArg(size_t index) const;
  double GetDoubleArg(size_t index) const;
  wxString GetStringArg(size_t index) const;
  // The UTF-8 bytes of a string argument (empty when there is none).
  const std::string& GetUtf8Arg(size_t index) const;

  // Drop every argument; the size goes back to the header's 8 bytes.
  void ClearArgs();

  // Write the wire record at `dest`, which must have room for Size()
  // bytes; returns Size().
  uint32_t Serialize(uint8_t* dest) const;
  // Append the wire record to `out`.
  void AppendTo(std::vector<uint8_t>& out) const;

  // Fill this command from the record at `src`, reading nothing at or
  // past `end`. Returns the position just past the record (src + its
  // length), or nullptr when the record is malformed: shorter than its
  // header, running past `end`, or with arguments running past its own
  // length. A malformed record leaves the command empty (code 0).
  // String bytes that are not valid UTF-8 decode as an empty string.
  // Reading a batch into one command reuses its arguments' storage, so
  // that records after the first allocate nothing.
  const uint8_t* Deserialize(const uint8_t* src, const uint8_t* end);

  // Same code and the same arguments (doubles compared bit for bit).
  bool operator==(const HudCommand& other) const;

 private:
  // Deserialize without emptying the command on failure.
  const uint8_t* DeserializeInPlace(const uint8_t* src, const uint8_t* end);

  int32_t code_;
  uint32_t size_;
  std::vector<HudCommandArg> args_;
};
