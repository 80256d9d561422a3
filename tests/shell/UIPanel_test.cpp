/*
 * Checks that a panel's back button raises the static HandlePanel event with (true, Gameplay), and
 * that the event runs one handler per subscription. In the engine tests a local Hub records what
 * arrives. The panel hooks its button during a Step, so a test steps before it clicks.
 */
#include "shell/UIPanel.h"

#include <vector>

#include "engine_fixture.h"
#include "shell/EventManager.h"

using namespace vb;

namespace {
struct Hub {
  std::vector<std::pair<bool, Panels>> seen;
  void HandlePanel(bool deactivate, Panels p) { seen.emplace_back(deactivate, p); }
};

class UIPanelTest : public EngineTest {
 protected:
  // The Hub is a local of the test body and is gone by now, so its bindings must go before another
  // test raises the event.
  void TearDown() override { EventManager::HandlePanel.Clear(); }
};
}  // namespace

TEST_F(UIPanelTest, BackButtonIsBoundOnTheFirstFrameAndAsksForGameplay) {
  Hub hub;
  EventManager::HandlePanel += Bind<&Hub::HandlePanel>(&hub);
  auto* back = GameObject::Create("back")->AddComponent<Button>();
  auto* panel = GameObject::Create("panel")->AddComponent<UIPanel>();
  panel->back = back;
  // Still zero after AddComponent: binding waits for the first frame, which leaves time to assign
  // back.
  EXPECT_EQ(back->onClick.ListenerCount(), 0);
  engine.Step();
  back->Click();
  ASSERT_EQ(hub.seen.size(), 1u);
  EXPECT_EQ(hub.seen[0], std::make_pair(true, Panels::Gameplay));
}

TEST_F(UIPanelTest, PanelWithoutBackBindsNothingButBackStillWorks) {
  Hub hub;
  auto* panel = GameObject::Create("panel")->AddComponent<UIPanel>();
  engine.Step();
  panel->Back();  // no hub listening: nothing happens
  EventManager::HandlePanel += Bind<&Hub::HandlePanel>(&hub);
  EventManager::HandlePanel += Bind<&Hub::HandlePanel>(&hub);
  panel->Back();
  EXPECT_EQ(hub.seen.size(), 2u) << "a handler subscribed twice runs twice";
}

TEST(PanelsEnum, NumbersIndexTheHubList) {
  EXPECT_EQ(static_cast<int>(Panels::Gameplay), 0);
  EXPECT_EQ(static_cast<int>(Panels::PlaceModel), 2);
  EXPECT_EQ(static_cast<int>(Panels::Complete), 6);
}
