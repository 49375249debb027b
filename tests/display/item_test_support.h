#pragma once
// Helpers for item tests: an item table per test, a capture of emitted
// commands and of log lines, an open hand history viewer that records what
// reaches it. The fake item host lives beside its interface
// (display/items/fake_item_host.h).

#include "core/global_signals.h"
#include "core/hud_command.h"
#include "core/log.h"
#include "display/items/fake_item_host.h"
#include "display/items/gui_delete_queue.h"
#include "display/items/hand_viewer_link.h"
#include "display/items/item_table.h"
#include "tracker/command_builder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace items_test {

// The name the item tests knew the fake host by, for tests written before it
// moved beside its interface.
using FakeHost = FakeItemHost;

// A fresh item table for every test; queued deletions done at the end.
class ItemTableTest : public ::testing::Test {
 protected:
  void SetUp() override { InitItemTable(); }
  void TearDown() override {
    ClearItemTable();
    DeleteQueuedItems();
  }
};

// Commands emitted on the item, menu and tag command signals while it lives.
class SentCommands {
 public:
  SentCommands();
  ~SentCommands();
  std::vector<HudCommand> item;
  std::vector<HudCommand> menu;
  std::vector<HudCommand> tag;
  // Nothing was emitted on any of the three signals.
  bool Empty() const;

 private:
  Connection itemConnection_;
  Connection menuConnection_;
  Connection tagConnection_;
};

// An open hand history viewer as the display sees it: records the hands,
// placings, selections and close requests that reach it.
class ViewerProbe : public HandViewerLink {
 public:
  void AddHand(const SharedHandRecord& hand) override { hands.push_back(hand->Text()); }
  void RequestClose() override { ++closeRequests; }
  void PlaceBeside(const platform::ScreenRect&) override { calls.push_back("place"); }
  void SelectHand(const wxString& hand) override { calls.push_back("select " + hand.utf8_string()); }
  std::vector<wxString> hands;
  int closeRequests = 0;
  std::vector<std::string> calls;  // "place", "select HAND"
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
