/*
 * Each SentCommands connects a lambda to the item, menu and tag command signals that appends every
 * emitted command to the matching vector; its destructor calls release on all three connections.
 */
#include "display/item_test_support.h"

namespace items_test {

SentCommands::SentCommands()
    : itemConnection_(ItemCommandSignal.connect([this](const HudCommand& c) { item.push_back(c); })),
      menuConnection_(MenuCommandSignal.connect([this](const HudCommand& c) { menu.push_back(c); })),
      tagConnection_(TagCommandSignal.connect([this](const HudCommand& c) { tag.push_back(c); })) {}

SentCommands::~SentCommands() {
  itemConnection_.release();
  menuConnection_.release();
  tagConnection_.release();
}

bool SentCommands::Empty() const { return item.empty() && menu.empty() && tag.empty(); }

}  // namespace items_test
