#pragma once
// Helpers for item tests: commands built from readable arguments, an item
// table per test, a fake item host, a capture of emitted commands and of log
// lines.

#include "core/global_signals.h"
#include "core/hud_command.h"
#include "core/log.h"
#include "display/items/gui_delete_queue.h"
#include "display/items/item_host.h"
#include "display/items/item_table.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace items_test {

inline HudCommandArg B(bool v) { return HudCommandArg::Bool(v); }
inline HudCommandArg Y(std::uint8_t v) { return HudCommandArg::Byte(v); }
inline HudCommandArg I(std::int32_t v) { return HudCommandArg::Int(v); }
inline HudCommandArg U(std::uint32_t v) { return HudCommandArg::UInt(v); }
inline HudCommandArg D(double v) { return HudCommandArg::Double(v); }
inline HudCommandArg S(const char* v) { return HudCommandArg::Utf8(v); }

inline HudCommand Cmd(int code, std::initializer_list<HudCommandArg> args) {
  HudCommand c(code);
  for (const HudCommandArg& a : args) c.AddArg(a);
  return c;
}

// An item command (code 5) from its sub-command character, id and further arguments.
inline HudCommand ItemCmd(char sub, std::uint32_t id, std::initializer_list<HudCommandArg> more = {}) {
  HudCommand c(5);
  c.AddByteArg(std::uint8_t(sub));
  c.AddUIntArg(id);
  for (const HudCommandArg& a : more) c.AddArg(a);
  return c;
}

struct TextCreate {
  const char* suffix = "";
  const char* prefix = "";
  std::uint32_t textColour = 0xFFFFFFFF;
  std::uint32_t background = 0xFF000000;
  bool noBackground = true;
  int pointSize = 10;
  const char* face = "Tahoma";
  const char* text = "";
  bool prefixUsesText = true;
  std::uint32_t prefixColour = 0;
  const char* name = "stat";
  bool suffixUsesText = true;
  std::uint32_t suffixColour = 0;
  int alignment = 0;
  int span = 1;
};

inline HudCommand CreateTextCmd(std::uint32_t id, const TextCreate& t = {}) {
  return ItemCmd(')', id,
                 {Y(4),
                  S(t.suffix),
                  S(t.prefix),
                  U(t.textColour),
                  U(t.background),
                  B(t.noBackground),
                  I(t.pointSize),
                  I(70),
                  I(90),
                  I(92),
                  B(false),
                  S(t.face),
                  S(t.text),
                  B(t.prefixUsesText),
                  U(t.prefixColour),
                  S(t.name),
                  B(t.suffixUsesText),
                  U(t.suffixColour),
                  I(t.alignment),
                  I(t.span)});
}

inline HudCommand CreateGroupCmd(std::uint32_t id, int layout, std::vector<std::uint32_t> members, double opacity = 1.0,
                                 std::uint32_t background = 0xFF202020, const char* separator = "",
                                 std::uint32_t groupFlags = 0, int spacing = 1) {
  HudCommand c = ItemCmd(')', id,
                         {Y(9), S("grp"), I(layout), I(spacing), D(opacity), U(background), S(separator), U(0xFFFFFFFF),
                          U(groupFlags), I(int(members.size()))});
  for (std::uint32_t m : members) c.AddUIntArg(m);
  return c;
}

// A fresh item table for every test; queued deletions done at the end.
class ItemTableTest : public ::testing::Test {
 protected:
  void SetUp() override { InitItemTable(); }
  void TearDown() override {
    ClearItemTable();
    DeleteQueuedItems();
  }
};

class FakeHost : public ItemHost {
 public:
  std::uint32_t HostKey() const override { return key; }
  wxPoint PointerScreenPosition() const override { return pointer; }
  void ShowGroupMenu(TableItemHudGroup&, const wxString& player, std::uint32_t flags) override {
    menus.push_back(player);
    menuFlags = flags;
  }
  std::uint32_t key = 77;
  wxPoint pointer{640, 480};
  std::vector<wxString> menus;
  std::uint32_t menuFlags = 0;
};

// Commands emitted on the item and menu command signals while it lives.
class SentCommands {
 public:
  SentCommands();
  ~SentCommands();
  std::vector<HudCommand> item;
  std::vector<HudCommand> menu;

 private:
  Connection itemConnection_;
  Connection menuConnection_;
};

// Log lines written while it lives.
class LogCapture {
 public:
  LogCapture() : path_("/tmp/items_log_" + std::to_string(getpid()) + "_" + std::to_string(++Counter()) + ".txt") {
    std::remove(path_.c_str());
    ResetLoggingForTests();
    SetLoggingEnabled(true);
    StartLogging(wxString::FromUTF8(path_), "test");
  }
  ~LogCapture() {
    ResetLoggingForTests();
    std::remove(path_.c_str());
  }
  // The lines that contain the text, in order.
  std::vector<std::string> Lines(const std::string& text) const {
    std::ifstream in(path_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (line.find(text) != std::string::npos) lines.push_back(line);
    return lines;
  }
  // Lines that contain the text.
  int Count(const std::string& text) const {
    std::ifstream in(path_);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) n += line.find(text) != std::string::npos;
    return n;
  }

 private:
  static int& Counter() {
    static int c = 0;
    return c;
  }
  std::string path_;
};

}  // namespace items_test
