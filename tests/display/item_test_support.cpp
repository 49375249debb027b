#include "item_test_support.h"

namespace items_test {

SentCommands::SentCommands() {
  ItemCommandSignal().slots.push_back([this](const HudCommand& c) { item.push_back(c); });
  MenuCommandSignal().slots.push_back([this](const HudCommand& c) { menu.push_back(c); });
}

SentCommands::~SentCommands() {
  ItemCommandSignal().slots.clear();
  MenuCommandSignal().slots.clear();
}

}  // namespace items_test
