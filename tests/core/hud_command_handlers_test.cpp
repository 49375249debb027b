/*
 * Checks the command handler table: only codes 4 to 8 accept a handler, and any other code is
 * refused and reads as null. Setting null clears a slot, and the test clears both slots it used,
 * so that later tests start from an empty table.
 */
#include "core/hud_command_handlers.h"

#include <gtest/gtest.h>

#include "core/hud_command.h"

namespace {

void HandlerA(HudCommand&) {}
void HandlerB(HudCommand&) {}

TEST(HudCommandHandlers, OnlyCodesFourToEightTakeAHandler) {
  for (int32_t code : {0, 1, 2, 3, 9, 10, 200, -4}) {
    EXPECT_FALSE(SetHudCommandHandler(code, &HandlerA)) << code;
    EXPECT_EQ(GetHudCommandHandler(code), nullptr) << code;
  }
  for (int32_t code = 4; code <= 8; ++code)
    EXPECT_EQ(GetHudCommandHandler(code), nullptr) << "none before start-up registers one";

  EXPECT_TRUE(SetHudCommandHandler(5, &HandlerA));
  EXPECT_TRUE(SetHudCommandHandler(6, &HandlerB));
  EXPECT_EQ(GetHudCommandHandler(5), &HandlerA);
  EXPECT_EQ(GetHudCommandHandler(6), &HandlerB);
  EXPECT_EQ(GetHudCommandHandler(4), nullptr);
  EXPECT_TRUE(SetHudCommandHandler(5, nullptr));
  EXPECT_TRUE(SetHudCommandHandler(6, nullptr));
  EXPECT_EQ(GetHudCommandHandler(5), nullptr);
}

}  // namespace
