/*
 * Tests the HudCommand wire format. A record is an 8-byte header (a 32-bit little-endian length, a
 * zero byte, the code byte and a 16-bit little-endian argument count) followed by tagged
 * arguments. The tests show tag 1 as a one-byte bool, 2 as a byte, 3 as a 32-bit int, 4 as a
 * 32-bit unsigned, 5 as an 8-byte double and 6 as a string with a 16-bit byte count followed by
 * UTF-8. Deserialize returns the position after the record, or nullptr for a malformed record, and
 * in that case leaves the command empty. DecodeHudCommands reads records back to back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/hud_command.h"
#include "core/hud_command_batch.h"

namespace {
using Bytes = std::vector<uint8_t>;

Bytes Wire(const HudCommand& c) {
  Bytes out;
  c.AppendTo(out);
  return out;
}

// A record built by hand: header with the given length, code and count, then
// the argument bytes.
Bytes Record(uint32_t length, uint8_t code, uint16_t count, const Bytes& args) {
  // The length and the count are written low byte first, and the fifth byte is always zero.
  Bytes b = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24), 0, code,
             uint8_t(count),  uint8_t(count >> 8)};
  for (uint8_t byte : args) b.push_back(byte);
  return b;
}

// The length is derived as 8 plus the argument bytes, so Record(1, 1, {}) claims one argument in a
// record that has room for none.
Bytes Record(uint8_t code, uint16_t count, const Bytes& args) {
  return Record(static_cast<uint32_t>(8 + args.size()), code, count, args);
}
}  // namespace

TEST(HudCommand, TableActionFormIsFifteenBytes) {
  HudCommand c(HUD_CMD_TABLE_ACTION, TABLE_ACTION_SAVE_LAYOUT, 0x01020304);
  EXPECT_EQ(c.Size(), 15u);
  // 15 = 8 header + 2 for the byte argument (tag 2, value 20) + 5 for the unsigned argument (tag
  // 4, then 0x01020304 low byte first). The code byte is 10 and the count is 2.
  EXPECT_EQ(Wire(c), (Bytes{15, 0, 0, 0, 0, 10, 2, 0, 2, 20, 4, 4, 3, 2, 1}));
}

TEST(HudCommand, StringSizeCountsUtf8Bytes) {
  struct Case {
    std::string utf8;
    uint32_t added;
  } cases[] = {{"abc", 6}, {"", 3}, {"\xC3\xA9", 5}, {"\xE2\x99\xA0x", 7}};
  for (const Case& tc : cases) {
    HudCommand c(HUD_CMD_TEXT_CLICKED);
    c.AddStringArg(wxString::FromUTF8(tc.utf8.c_str()));
    EXPECT_EQ(c.Size(), 8 + tc.added) << tc.utf8;
    Bytes arg = {6, uint8_t(tc.utf8.size()), 0};
    arg.insert(arg.end(), tc.utf8.begin(), tc.utf8.end());
    // In this overload 12 is the code and the length is derived, so HUD_CMD_TEXT_CLICKED travels
    // as 12.
    EXPECT_EQ(Wire(c), Record(12, 1, arg)) << tc.utf8;
  }
}

TEST(HudCommand, EveryKindRoundTrips) {
  HudCommand c(HUD_CMD_NOTE_SAVED);
  c.AddBoolArg(true);
  c.AddByteArg(200);
  c.AddIntArg(-5);
  c.AddUIntArg(4294967295u);
  c.AddDoubleArg(-1.25);
  c.AddStringArg(wxString::FromUTF8("Zürich ♠"));
  // A tag with no value bytes is still kept, and it comes back with the same tag.
  c.AddArg(HudCommandArg::Valueless(99));
  c.AddBoolArg(false);

  Bytes wire = Wire(c);
  ASSERT_EQ(wire.size(), c.Size());
  HudCommand d;
  EXPECT_EQ(d.Deserialize(wire.data(), wire.data() + wire.size()), wire.data() + wire.size());
  EXPECT_EQ(d.Code(), HUD_CMD_NOTE_SAVED);
  EXPECT_EQ(d.Size(), c.Size());
  ASSERT_EQ(d.ArgCount(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(d.ArgTag(i), c.ArgTag(i)) << i;
  EXPECT_TRUE(d.GetBoolArg(0));
  EXPECT_EQ(d.GetByteArg(1), 200);
  EXPECT_EQ(d.GetIntArg(2), -5);
  EXPECT_EQ(d.GetUIntArg(3), 4294967295u);
  EXPECT_EQ(d.GetDoubleArg(4), -1.25);
  EXPECT_EQ(d.GetStringArg(5), wxString::FromUTF8("Zürich ♠"));
  EXPECT_FALSE(d.GetBoolArg(7));
  // Serialising the decoded command again must give the very same bytes.
  EXPECT_EQ(Wire(d), wire);
}

TEST(HudCommand, StringArgumentsReadAsTheirText) {
  // The embedded NUL shows that strings are carried by their byte count and not cut at a zero
  // byte. The last text ends with a four-byte character.
  const std::string texts[] = {"",      "VPIP 23 / PFR 18",           std::string("a\0b", 3),
                               "\x7f~", "Z\xc3\xbcrich \xe2\x99\xa0", "ascii then \xf0\x9f\x82\xa1"};
  for (const std::string& text : texts) {
    HudCommand c(HUD_CMD_OPTION);
    ASSERT_TRUE(c.AddUtf8Arg(text));
    const wxString read = c.GetStringArg(0);
    EXPECT_EQ(read, wxString::FromUTF8(text.data(), text.size())) << text;
    EXPECT_EQ(read.utf8_string(), text);
  }
}

// One command reads a whole batch: every record must read as it would
// into a fresh command, whatever the record before it left behind.
TEST(HudCommand, EachRecordReadOverTheLastReadsAsIfFresh) {
  HudCommand longText(HUD_CMD_ITEM);
  longText.AddByteArg(44);
  longText.AddUIntArg(7);
  longText.AddStringArg("a text long enough to leave the small-string buffer behind");
  HudCommand shorter(HUD_CMD_ITEM);
  shorter.AddByteArg(1);
  shorter.AddStringArg("x");
  // Argument slot 2 holds a string in the first record, is missing in the second and holds a bool
  // here. Reading slot 2 as a string must therefore give empty text and never stale text from an
  // earlier record.
  HudCommand numbersWhereTextWas(HUD_CMD_PING);
  numbersWhereTextWas.AddDoubleArg(2.5);
  numbersWhereTextWas.AddIntArg(-3);
  numbersWhereTextWas.AddBoolArg(true);
  numbersWhereTextWas.AddArg(HudCommandArg::Valueless(99));
  HudCommand none(HUD_CMD_STOP);
  Bytes batch;
  for (const HudCommand* c : {&longText, &shorter, &numbersWhereTextWas, &none, &longText, &numbersWhereTextWas})
    c->AppendTo(batch);
  std::vector<HudCommand> expected = {longText, shorter, numbersWhereTextWas, none, longText, numbersWhereTextWas};

  HudCommand reused;
  const uint8_t* p = batch.data();
  for (const HudCommand& want : expected) {
    p = reused.Deserialize(p, batch.data() + batch.size());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reused, want);
    EXPECT_EQ(reused.GetStringArg(2), want.GetStringArg(2));
  }
  // A malformed record still leaves the command empty.
  const uint8_t truncated[] = {20, 0, 0, 0, 0, 5, 1, 0, HUD_ARG_UINT, 1};
  EXPECT_EQ(reused.Deserialize(truncated, truncated + sizeof truncated), nullptr);
  EXPECT_EQ(reused.Code(), 0);
  EXPECT_EQ(reused.ArgCount(), 0u);
  // After a refusal the command is left with only a header's worth of size.
  EXPECT_EQ(reused.Size(), HudCommand::kHeaderSize);
}

TEST(HudCommand, ReadersNeverConvertBetweenTags) {
  HudCommand c(HUD_CMD_OPTION);
  c.AddByteArg(1);
  c.AddUIntArg(7);
  c.AddIntArg(3);
  c.AddStringArg("x");
  // Each reader returns zero or empty text unless the argument's tag matches its own type exactly.
  EXPECT_FALSE(c.GetBoolArg(0));  // a bool sent as a byte reads false
  EXPECT_EQ(c.GetIntArg(1), 0);   // uint32 read as int32
  EXPECT_EQ(c.GetUIntArg(2), 0u);
  EXPECT_EQ(c.GetDoubleArg(2), 0.0);
  EXPECT_EQ(c.GetByteArg(3), 0);
  EXPECT_EQ(c.GetStringArg(0), wxString());
  EXPECT_EQ(c.GetStringArg(4), wxString());  // past the last argument
  EXPECT_EQ(c.GetUIntArg(100), 0u);
  EXPECT_EQ(c.ArgTag(4), 0);
}

TEST(HudCommand, BoolByteSevenReadsTrueAndWritesOne) {
  // A bool argument whose byte is 7: any nonzero byte reads true, and writing it out again
  // normalises it to 1.
  Bytes rec = Record(12, 1, Bytes{1, 7});
  HudCommand c;
  ASSERT_NE(c.Deserialize(rec.data(), rec.data() + rec.size()), nullptr);
  EXPECT_TRUE(c.GetBoolArg(0));
  EXPECT_EQ(Wire(c), Record(12, 1, Bytes{1, 1}));
}

TEST(HudCommand, InvalidUtf8ArrivesEmptyAndPositionStillAdvances) {
  // The string's bytes C3 28 are not valid UTF-8, since 0x28 is not a continuation byte. The
  // string reads empty, but its two bytes are still skipped, so the int that follows reads 9.
  Bytes rec = Record(12, 2, Bytes{6, 2, 0, 0xC3, 0x28, 3, 9, 0, 0, 0});
  HudCommand c;
  EXPECT_EQ(c.Deserialize(rec.data(), rec.data() + rec.size()), rec.data() + rec.size());
  EXPECT_EQ(c.GetStringArg(0), wxString());
  EXPECT_EQ(c.GetIntArg(1), 9);
}

TEST(HudCommand, OnlyLowEightBitsOfCodeTravel) {
  // The code is cut to its low eight bits: 0x1234 is sent as 0x34.
  HudCommand c(0x1234);
  Bytes wire = Wire(c);
  HudCommand d;
  d.Deserialize(wire.data(), wire.data() + wire.size());
  EXPECT_EQ(d.Code(), 0x34);
}

TEST(HudCommand, MalformedRecordsAreRefused) {
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"shorter than a header", Bytes{8, 0, 0, 0, 0, 1}},
      {"length under 8", Record(7, 1, 0, {})},
      {"length 0", Record(0, 1, 0, {})},
      {"length past the end", Record(20, 1, 0, {})},
      {"count beyond the arguments", Record(1, 1, {})},
      {"int cut short", Record(1, 1, Bytes{3, 1, 2})},
      {"double cut short", Record(1, 1, Bytes{5, 1, 2, 3, 4, 5, 6, 7})},
      {"string count cut short", Record(1, 1, Bytes{6, 1})},
      {"string bytes past record", Record(1, 1, Bytes{6, 3, 0, 'a', 'b'})},
      // Argument bytes lie in the buffer but past the record's own length.
      {"arguments past own length",
       [] {
         // The length of 10 covers only the header and two bytes, while the int argument needs 5.
         // The rest of it lies in the buffer but outside the record, so the record is refused.
         Bytes b = Record(10, 1, 1, Bytes{3, 1, 0, 0, 0});
         return b;
       }()},
  };
  for (const Case& tc : cases) {
    // The command starts with an argument so that each refusal can be seen clearing it.
    HudCommand c(5);
    c.AddIntArg(1);
    EXPECT_EQ(c.Deserialize(tc.bytes.data(), tc.bytes.data() + tc.bytes.size()), nullptr) << tc.what;
    EXPECT_EQ(c.ArgCount(), 0u) << tc.what;
    EXPECT_EQ(c.Size(), 8u) << tc.what;
  }
}

TEST(HudCommand, TrailingBytesInsideRecordAreSkipped) {
  // The record claims 14 bytes: 8 for the header, 2 for the byte argument and 4 unused bytes.
  // Reading stops at byte 14, past the unused ones, while Size counts only the 10 bytes the
  // command would write.
  Bytes rec = Record(14, 9, 1, Bytes{2, 5, 0xAA, 0xBB, 0xCC, 0xDD});
  HudCommand c;
  EXPECT_EQ(c.Deserialize(rec.data(), rec.data() + rec.size()), rec.data() + 14);
  EXPECT_EQ(c.GetByteArg(0), 5);
  EXPECT_EQ(c.Size(), 10u);  // what it serialises to
}

TEST(HudCommand, LongStringIsCutAtCharacterBoundary) {
  // 65534 + 3 = 65537 bytes is more than a 16-bit count can hold, so the cut falls before the
  // whole three-byte character. That leaves 65534 bytes, and a size of 8 + 3 + 65534.
  std::string text(65534, 'a');
  text += "\xE2\x99\xA0";  // a three-byte character straddling the limit
  HudCommand c(12);
  EXPECT_TRUE(c.AddUtf8Arg(text));
  EXPECT_EQ(c.GetUtf8Arg(0).size(), 65534u);
  EXPECT_EQ(c.Size(), 8u + 3 + 65534);
  Bytes wire = Wire(c);
  HudCommand d;
  ASSERT_NE(d.Deserialize(wire.data(), wire.data() + wire.size()), nullptr);
  EXPECT_EQ(d.GetUtf8Arg(0), std::string(65534, 'a'));
}

TEST(HudCommand, MoreThan65535ArgumentsAreRefused) {
  HudCommand c(7);
  // The count is a 16-bit field, so the argument after kMaxArgs is refused and leaves both the
  // count and the size unchanged.
  for (size_t i = 0; i < HudCommand::kMaxArgs; ++i) ASSERT_TRUE(c.AddByteArg(1));
  const uint32_t size = c.Size();
  EXPECT_FALSE(c.AddByteArg(1));
  EXPECT_EQ(c.ArgCount(), HudCommand::kMaxArgs);
  EXPECT_EQ(c.Size(), size);
  Bytes wire = Wire(c);
  HudCommand d;
  ASSERT_NE(d.Deserialize(wire.data(), wire.data() + wire.size()), nullptr);
  EXPECT_EQ(d.ArgCount(), HudCommand::kMaxArgs);
}

TEST(HudCommand, TagsThatDoNotFitAByteAreRefused) {
  HudCommand c(1);
  HudCommandArg arg;
  // A tag is written as one byte, so 256 + HUD_ARG_STRING and -1 are both refused, and the size
  // stays at 8.
  arg.tag = 256 + HUD_ARG_STRING;
  EXPECT_FALSE(c.AddArg(arg));
  arg.tag = -1;
  EXPECT_FALSE(c.AddArg(arg));
  EXPECT_EQ(c.Size(), 8u);
}

TEST(HudCommand, ClearArgsResetsSize) {
  // The three-argument constructor adds a byte argument and an unsigned argument. Clearing the
  // arguments keeps code 10 and leaves a bare 8-byte record.
  HudCommand c(HUD_CMD_TABLE_ACTION, TABLE_ACTION_SHOW_HUD, 1);
  c.AddBoolArg(true);
  c.ClearArgs();
  EXPECT_EQ(c.ArgCount(), 0u);
  EXPECT_EQ(Wire(c), Record(10, 0, {}));
}

TEST(HudCommandBatch, DecodesBackToBackUntilMalformed) {
  HudCommand a(HUD_CMD_PING);
  a.AddDoubleArg(1.5);
  HudCommand b(HUD_CMD_STOP);
  Bytes batch = Wire(a);
  Bytes wb = Wire(b);
  batch.insert(batch.end(), wb.begin(), wb.end());

  std::vector<int> codes;
  auto collect = [&](HudCommand& c) { codes.push_back(c.Code()); };
  // The callback runs once per decoded record, and codes 1 and 3 are HUD_CMD_PING and
  // HUD_CMD_STOP.
  HudBatchResult r = DecodeHudCommands(batch.data(), batch.data() + batch.size(), collect);
  EXPECT_EQ(codes, (std::vector<int>{1, 3}));
  EXPECT_FALSE(r.malformed);
  EXPECT_EQ(r.consumed, batch.size());

  // A record whose length runs past the end stops the batch after b.
  Bytes bad = Record(100, 4, 0, {});
  // This record's length of 100 runs past the buffer, so decoding stops there and the copy of b
  // after it is never delivered.
  batch.insert(batch.end(), bad.begin(), bad.end());
  batch.insert(batch.end(), wb.begin(), wb.end());
  codes.clear();
  r = DecodeHudCommands(batch.data(), batch.data() + batch.size(), collect);
  EXPECT_EQ(codes, (std::vector<int>{1, 3}));
  EXPECT_TRUE(r.malformed);
  EXPECT_EQ(r.commands, 2u);
}

TEST(HudCommandBatch, NonFiniteDoublesRoundTripBitExact) {
  // Infinity, negative zero and the smallest denormal. Negative zero compares equal to zero, so
  // only the signbit check tells the two apart.
  for (double v : {std::numeric_limits<double>::infinity(), -0.0, std::numeric_limits<double>::denorm_min()}) {
    HudCommand c(9);
    c.AddDoubleArg(v);
    Bytes wire = Wire(c);
    HudCommand d;
    d.Deserialize(wire.data(), wire.data() + wire.size());
    EXPECT_EQ(std::signbit(d.GetDoubleArg(0)), std::signbit(v));
    EXPECT_EQ(d.GetDoubleArg(0), v);
  }
}
