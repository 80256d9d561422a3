/*
 * Checks that HUD lines are stored by slot number, replaced on a second write and listed in slot
 * order.
 */
#include "platform/ui/hud_text.h"

#include <gtest/gtest.h>

namespace {

class HudTextTest : public ::testing::Test {
 protected:
  // The lines are static state shared by the tests, so they are cleared to keep one test from
  // seeing another's.
  void TearDown() override { vb::HudText::Clear(); }
};

TEST_F(HudTextTest, PlainLinesStackAtTheTopLeftBySlot) {
  vb::HudText::SetLine(2, "B build");
  const vb::HudLine* l = vb::HudText::Line(2);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->text, "B build");
  EXPECT_EQ(l->anchor, vb::HudAnchor::TopLeft);
  EXPECT_EQ(l->row, 2);
  // A slot that was never set gives null, not an empty line.
  EXPECT_EQ(vb::HudText::Line(1), nullptr);
}

TEST_F(HudTextTest, LinesAreReplacedClearedAndListedInSlotOrder) {
  vb::HudLine msg;
  msg.text = "Build complete!";
  msg.anchor = vb::HudAnchor::Top;
  vb::HudText::SetLine(10, msg);
  // Set after slot 10 but listed before it, which shows that slot number and not insertion decides
  // the order.
  vb::HudText::SetLine(0, "help");
  vb::HudText::SetLine(0, "more help");
  std::vector<std::string> texts;
  for (auto& [slot, line] : vb::HudText::Lines()) texts.push_back(line.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"more help", "Build complete!"}));
  vb::HudText::ClearLine(10);
  EXPECT_EQ(vb::HudText::Lines().size(), 1u);
}

}  // namespace
