#pragma once
// An item host without a table, for tests: a fixed key and pointer that the
// test sets, and a record of the menus and tags items asked for.

#include <cstdint>
#include <vector>

#include "display/items/item_host.h"

class FakeItemHost : public ItemHost {
 public:
  std::uint32_t HostKey() const override { return key; }
  wxPoint PointerScreenPosition() const override { return pointer; }
  void ShowGroupMenu(TableItemHudGroup&, const wxString& player, std::uint32_t flags) override {
    menus.push_back(player);
    menuFlags = flags;
  }
  void ShowFlagMenu(TableItemHudMenu&) override { iconMenus.push_back("flag"); }
  void ShowTableMenu(TableItemHudMenu&) override { iconMenus.push_back("table"); }
  void TagHand(const wxString& hand, const wxString& tag) override { tags.push_back(hand + "=" + tag); }
  void StepTableSelect(int step) override { steps.push_back(step); }
  void SendTableChoice() override { ++tableChoices; }

  std::uint32_t key = 77;
  wxPoint pointer{640, 480};
  // Table-select steps and choices sent, in order.
  std::vector<int> steps;
  int tableChoices = 0;
  // Players whose group menu was asked for, in order, and the last flags.
  std::vector<wxString> menus;
  std::uint32_t menuFlags = 0;
  // The menu icon's menus asked for ("flag" or "table"), and the hands
  // tagged ("hand=tag"), in order.
  std::vector<wxString> iconMenus;
  std::vector<wxString> tags;
};
