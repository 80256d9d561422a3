// The hub and the HUD in the gameplay scene: one panel at a time, the
// toggles, the badges, the popup, and what happens when a reference is gone.
#include "ads/AdController.h"
#include "platform/engine/log.h"
#include "build/CompletePanel.h"
#include "gameplay_fixture.h"
#include "shell/CharacterSelectionGameplay.h"
#include "shell/GamePrefs.h"
#include "shell/Gameplay.h"

using namespace vb;

namespace {
// The order here fixes the order of the vector that shown() builds, so two visible panels are
// compared in this order, whichever opened first.
const char* const kPanels[] = {"/Canvas/Gameplay", "/Canvas/BuildModel", "/Canvas/PlaceModel", "/Canvas/Complete"};

// Goes by level and not by text, so a warning from another source in the same log counts too.
// Tests that expect an exact number depend on when the log was last cleared.
int Warnings(const LogCapture& log) {
  int n = 0;
  for (const LogLine& l : log.Lines()) n += l.level == LogLevel::Warning;
  return n;
}
}  // namespace

TEST_F(GameplaySceneTest, OnePanelAtATimeAndTheHudFirst) {
  auto shown = [&] {
    std::vector<std::string> v;
    for (const char* p : kPanels)
      if (Shown(p)) v.push_back(p);
    return v;
  };
  EXPECT_EQ(shown(), std::vector<std::string>{"/Canvas/Gameplay"});
  EXPECT_EQ(hub()->activePanel.get(), hub()->Panel(Panels::Gameplay));

  EventManager::HandlePanel(true, Panels::BuildModel);
  EXPECT_EQ(shown(), std::vector<std::string>{"/Canvas/BuildModel"}) << "the previous panel is hidden first";
  // With false, BuildModel stays up beside the HUD. The HUD leads the expected list although it
  // opened second, because kPanels names it first.
  EventManager::HandlePanel(false, Panels::Gameplay);
  EXPECT_EQ(shown(), (std::vector<std::string>{"/Canvas/Gameplay", "/Canvas/BuildModel"})) << "kept with false";

  // The same panel again runs its Init again: the catalogue refreshes its selection.
  EventManager::HandlePanel(true, Panels::BuildModel);
  // The index is written straight to the field and raises no event, so activeModel can catch up
  // only if the next HandlePanel runs Init on a panel that is already open.
  catalogue()->selectedModelIndex = 3;
  EventManager::HandlePanel(true, Panels::BuildModel);
  EXPECT_TRUE(Shown("/Canvas/BuildModel"));
  EXPECT_EQ(catalogue()->activeModel, catalogue()->modelButtons[3].modelDefinition);
}

TEST_F(GameplaySceneTest, APanelNumberWithoutAPanelShowsTheHudWithOneWarning) {
  EventManager::HandlePanel(true, Panels::BuildModel);
  // The two values miss on both sides. The negative one matters because a cast to size_t, as used
  // to index allPanels in a later test, turns -1 into a huge index. On the second pass the HUD is
  // already up, and it has to stay.
  for (Panels p : {static_cast<Panels>(7), static_cast<Panels>(-1)}) {
    // Cleared on each pass, so the count of 1 belongs to this number alone; without it the second
    // pass would count 2.
    log.Clear();
    EventManager::HandlePanel(true, p);
    EXPECT_TRUE(Shown("/Canvas/Gameplay"));
    EXPECT_FALSE(Shown("/Canvas/BuildModel"));
    EXPECT_EQ(Warnings(log), 1);
  }
}

TEST_F(GameplaySceneTest, RunToggleAndItsLight) {
  auto light = [&] { return Get<Image>("/Canvas/Gameplay/run/light")->color; };
  ASSERT_TRUE(Click("/Canvas/Gameplay/run"));
  EXPECT_TRUE(hub()->player->alwaysRun);
  EXPECT_EQ(light(), (Color{0, 1, 0, 1}));
  ASSERT_TRUE(Click("/Canvas/Gameplay/run"));
  EXPECT_FALSE(hub()->player->alwaysRun);
  EXPECT_EQ(light(), (Color{1, 1, 1, 1}));
}

TEST_F(GameplaySceneTest, FlyMirrorsFlightWhateverSwitchedIt) {
  ASSERT_TRUE(Click("/Canvas/Gameplay/fly"));
  EXPECT_TRUE(hub()->player->isFlying);
  EXPECT_TRUE(Shown("/Canvas/Gameplay/flyControls"));
  EXPECT_FALSE(Shown("/Canvas/Gameplay/jump"));
  EXPECT_EQ(Get<Image>("/Canvas/Gameplay/fly/light")->color, (Color{0, 1, 0, 1}));
  // Writing the field goes round the HUD's button, so the controls and the light can be right
  // after the Step only if the HUD reads the player's state for itself.
  hub()->player->isFlying = false;  // the F key
  Step();
  EXPECT_FALSE(Shown("/Canvas/Gameplay/flyControls"));
  EXPECT_TRUE(Shown("/Canvas/Gameplay/jump"));
  EXPECT_EQ(Get<Image>("/Canvas/Gameplay/fly/light")->color, (Color{1, 1, 1, 1}));
}

TEST_F(GameplaySceneTest, FirstPersonViewHidesTheCharacterModel) {
  // Taken before the first click, so the same object is followed through hiding and showing; a
  // swap to another figure would not satisfy the checks.
  GameObject* body = hub()->characterSelectionGameplay->activePlayer.get();
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(Click("/Canvas/Gameplay/fps"));
  EXPECT_TRUE(hub()->player->fpsMode);
  EXPECT_FALSE(body->activeSelf());
  ASSERT_TRUE(Click("/Canvas/Gameplay/fps"));
  EXPECT_FALSE(hub()->player->fpsMode);
  EXPECT_TRUE(body->activeSelf());
}

TEST_F(GameplaySceneTest, TheCharacterScreenStopsTheWorldUntilItsBack) {
  auto* csg = hub()->characterSelectionGameplay.get();
  ASSERT_TRUE(Click("/Canvas/Gameplay/character"));
  EXPECT_TRUE(Shown("/Canvas/Character"));
  EXPECT_FALSE(Shown("/Canvas/Gameplay"));
  EXPECT_EQ(engine.timeScale(), 0);
  EXPECT_EQ(csg->_canvas->renderMode, RenderMode::ScreenSpaceCamera);
  EXPECT_TRUE(csg->characterSelectionPanelCam->gameObject()->activeSelf());
  // Thirty frames at scale zero, so that a screen writing the time scale from its own update would
  // be caught and not just one that writes it on opening.
  Step(30);
  EXPECT_EQ(engine.timeScale(), 0) << "the screen itself leaves the time scale to the HUD";
  // Back has to undo everything the opening changed: the time scale, the canvas render mode, the
  // stand's camera and the visible panel. The checks below take them one by one.
  ASSERT_TRUE(Click("/Canvas/Character/characterParent/back"));
  EXPECT_EQ(engine.timeScale(), 1);
  EXPECT_EQ(csg->_canvas->renderMode, RenderMode::ScreenSpaceOverlay);
  EXPECT_FALSE(csg->characterSelectionPanelCam->gameObject()->activeSelf());
  EXPECT_TRUE(Shown("/Canvas/Gameplay"));
  EXPECT_FALSE(Shown("/Canvas/Character"));
}

TEST_F(GameplaySceneTest, WithoutACharacterScreenTheCharacterControlStopsNothing) {
  // The slot is emptied while the hub itself lives on, so the control finds a hub but no screen.
  // The panel must be looked up before time is stopped, since the back control that restarts time
  // belongs to the missing screen.
  hub()->allPanels[static_cast<size_t>(Panels::Character)] = nullptr;
  ASSERT_TRUE(Click("/Canvas/Gameplay/character"));
  EXPECT_EQ(engine.timeScale(), 1) << "nothing could start the world again";
  EXPECT_TRUE(Shown("/Canvas/Gameplay"));
}

TEST_F(GameplaySceneTest, TwoMessagesInAFrameLeaveTheSecondThenThePopupGoes) {
  // No Step separates the calls, so both messages fall in one frame and the second text has to
  // replace the first instead of waiting behind it.
  EventManager::ShowPopup("Character unlocked");
  EventManager::ShowPopup("Weapon unlocked");
  EXPECT_TRUE(Shown("/Canvas/notification"));
  EXPECT_EQ(TextOf("/Canvas/notification/message"), "Weapon unlocked");
  EXPECT_FALSE(Shown("/Canvas/notification/icon"));
  // At sixty steps a second this is four seconds, an upper bound for the popup's life and not its
  // exact length.
  Step(60 * 4);
  EXPECT_FALSE(Shown("/Canvas/notification"));
}

// The badges take the remote switches as they are when the scene is made.
struct Badges {
  bool on;
  int timer;
};
class BadgeSwitches : public GameplaySceneTest, public ::testing::WithParamInterface<Badges> {
 protected:
  // The switches are set in this hook and not in the test body, because by the time the body runs
  // the hub has already settled its badges.
  void SetUpStore() override {
    ZorbRemoteConfig::Inter_Build_clk = ZorbRemoteConfig::Inter_Build_Pnl_cls = ZorbRemoteConfig::Inter_House_Cmplt =
        GetParam().on;
    ZorbRemoteConfig::gameplay_timer_ad = GetParam().timer;
  }
};

TEST_P(BadgeSwitches, ShowWhileTheirInterstitialIsOn) {
  const bool on = GetParam().on;
  // activeSelf reads the badge's own flag, so the answer holds even for a badge inside a panel
  // that is still hidden, such as buildAdText under BuildModel.
  EXPECT_EQ(hub()->buildAdText->activeSelf(), on);
  EXPECT_EQ(hub()->buildBackAdText->activeSelf(), on);
  EXPECT_EQ(hub()->completeAdText->activeSelf(), on);
  EXPECT_FALSE(hub()->settingAdText->activeSelf()) << "its switch stayed off";
  EXPECT_EQ(Shown("/Canvas/Gameplay/timerAdText"), GetParam().timer > 0);
  // Flipped to the opposite of the parameter, so a badge that followed the switch live would fail
  // for both on and off. Opening the panel then gives it the chance to refresh.
  ZorbRemoteConfig::Inter_Build_clk = !on;
  EventManager::HandlePanel(true, Panels::BuildModel);
  EXPECT_EQ(Shown("/Canvas/BuildModel/build/buildAdText"), on) << "a later change waits for the next scene";
}

// The pairs keep the two settings apart: {false, 60} shows the timer badge with the build badges
// off, {true, 0} does the reverse, and {true, 1} tries the smallest timer that still shows one.
INSTANTIATE_TEST_SUITE_P(Hub, BadgeSwitches, ::testing::Values(Badges{false, 60}, Badges{true, 0}, Badges{true, 1}));

class StoredCharacter : public GameplaySceneTest {
 protected:
  void SetUpStore() override { GamePrefs::CurrentCharacter(99); }
};

TEST_F(StoredCharacter, OutOfRangeShowsTheFirstWithOneWarning) {
  auto* csg = hub()->characterSelectionGameplay.get();
  EXPECT_EQ(csg->activePlayer.get(), csg->playerMeshes[0].get());
  EXPECT_TRUE(csg->activePlayer->activeSelf());
  // Nothing cleared the log before this point, so the one warning covers the loading of the scene
  // as well.
  EXPECT_EQ(Warnings(log), 1);
  log.Clear();
  // Reads the bad value a second time: the fallback to the first figure must work again although
  // the warning does not repeat.
  csg->SelectCharacter();
  EXPECT_EQ(Warnings(log), 0) << "one warning per key for the run";
  EXPECT_EQ(csg->activePlayer.get(), csg->playerMeshes[0].get());
  // The range check corrects what is read and writes nothing back, so 99 survives both selections.
  EXPECT_EQ(GamePrefs::CurrentCharacter(), 99) << "the store is left as it was";
}

TEST_F(GameplaySceneTest, WithTheHubGoneTheControlsDoNothing) {
  auto* hud = Get<Gameplay>("/Canvas/Gameplay");
  auto* complete = Get<CompletePanel>("/Canvas/Complete");
  Object::Destroy(hub()->gameObject());
  // This frame lets the destruction take effect before the instance and its events are checked.
  Step();
  ASSERT_FALSE(MainManager::instance);
  EXPECT_FALSE(EventManager::HandlePanel) << "the hub let go of its events";
  // Called directly, with MainManager::instance and HandlePanel both empty, so these methods must
  // check for both before using them. Character() must also find out that no screen will open
  // before it stops time.
  hud->Build();
  hud->FPS();
  hud->Character();
  complete->Back();
  Step();
  EXPECT_TRUE(Shown("/Canvas/Gameplay"));
  EXPECT_FALSE(Shown("/Canvas/BuildModel"));
  EXPECT_EQ(engine.timeScale(), 1) << "the world is not stopped for a screen that never opened";
}

TEST_F(GameplaySceneTest, TheInventoryClosesWithItsInterstitialAndTurnsItsPages) {
  ZorbRemoteConfig::Inter_Inventory_Pnl_Cls = true;
  AdController::instance = GameObject::Create("AdController")->AddComponent<AdController>();
  // Has to come after AddComponent, or the controller's creation would undo it and the Info line
  // about the placement would not reach the log.
  vb::Debug::SetFilter(vb::LogLevel::Info);  // the controller narrows it when created
  InventoryWindow* window = hub()->voxelUIDefault.get();
  window->SetVisible(true);
  Step();
  ASSERT_TRUE(Shown("/Canvas/Inventory"));
  ASSERT_TRUE(Click("/Canvas/Inventory/next"));
  EXPECT_EQ(window->page(), 1);
  ASSERT_TRUE(Click("/Canvas/Inventory/previous"));
  // The window is on page 1, so the first press goes to 0 and the second wraps to the last page;
  // with three pages that is 1, 0, 2.
  ASSERT_TRUE(Click("/Canvas/Inventory/previous"));
  EXPECT_EQ(window->page(), window->pageCount - 1) << "back past the first page";
  ASSERT_TRUE(Click("/Canvas/Inventory/close"));
  EXPECT_FALSE(window->IsVisible());
  EXPECT_TRUE(log.Contains("Inter Ad Placement: Inter_Inventory_Pnl_Cls"));
  // Closing changes IsVisible at once, while the panel object is checked only after a further
  // frame.
  Step();
  EXPECT_FALSE(Shown("/Canvas/Inventory"));
  // The switch and the controller instance are static and outlive the scene, so they are put back
  // for the tests that follow.
  ZorbRemoteConfig::Inter_Inventory_Pnl_Cls = false;
  Object::Destroy(AdController::instance.get());
}

// The character screen stops the world; a blueprint left showing under it takes no clicks: a left click
// started the build and a right click cancelled it, which brought the HUD back over the stopped screen.
TEST_F(GameplaySceneTest, TheBuilderTakesNoClicksBehindTheCharacterScreen) {
  // Down and up go into separate frames, so the game sees a full press. The same event is reused
  // with down flipped, which keeps the release at the press position.
  auto press = [&](KeyCode k, float x, float y) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseButton;
    e.key = k;
    e.down = true;
    e.position = {x, y, 0};
    Input::Queue(e);
    Step();
    e.down = false;
    Input::Queue(e);
    Step();
  };
  Input::QueueKey(KeyCode::B, true);
  Step();
  Input::QueueKey(KeyCode::B, false);
  Step();
  ASSERT_TRUE(builder()->previewShown);
  Get<Gameplay>("/Canvas/Gameplay")->Character();
  Step();
  ASSERT_TRUE(Shown("/Canvas/Character"));
  press(KeyCode::Mouse0, 821, 719);
  press(KeyCode::Mouse0, 640, 300);
  // Checked before the right click, because a build that was started and then cancelled would also
  // end with building false.
  EXPECT_FALSE(builder()->building);
  press(KeyCode::Mouse1, 452, 127);
  Input::QueueKey(KeyCode::E, true);
  Step();
  Input::QueueKey(KeyCode::E, false);
  Step();
  EXPECT_TRUE(builder()->previewShown) << "the blueprint waits for the player's return";
  EXPECT_FALSE(builder()->building);
  EXPECT_FALSE(Shown("/Canvas/Gameplay"));
  EXPECT_TRUE(Shown("/Canvas/Character"));
  EXPECT_EQ(engine.timeScale(), 0.0f);
}

// A right click while the finished build is framed used to cancel it and bring the HUD over the complete panel.
TEST_F(GameplaySceneTest, ARightClickLeavesTheCompletePanelAlone) {
  Input::QueueKey(KeyCode::B, true);
  Step();
  Input::QueueKey(KeyCode::B, false);
  Step();
  ASSERT_TRUE(builder()->previewShown);
  // The complete panel is raised with the blueprint still up, so the right click has something it
  // could cancel.
  EventManager::HandlePanel(true, Panels::Complete);
  Step();
  ASSERT_TRUE(Shown("/Canvas/Complete"));
  InputEvent e;
  e.kind = InputEvent::Kind::MouseButton;
  e.key = KeyCode::Mouse1;
  e.down = true;
  e.position = {31, 338, 0};
  Input::Queue(e);
  Step();
  e.down = false;
  Input::Queue(e);
  Step();
  EXPECT_FALSE(Shown("/Canvas/Gameplay"));
  EXPECT_TRUE(Shown("/Canvas/Complete"));
  // The counter catches a cancel even where the panels end up looking right.
  EXPECT_EQ(builder()->cancelCount, 0);
}

// The place-model controls under the character screen finished a build, and the complete panel took the
// screen away without its back control: the world stayed stopped and the view on the stand.
TEST_F(GameplaySceneTest, TheCharacterScreenHiddenByAnotherPanelStartsTheWorldAgain) {
  Get<Gameplay>("/Canvas/Gameplay")->Character();
  Step();
  ASSERT_TRUE(Shown("/Canvas/Character"));
  ASSERT_EQ(engine.timeScale(), 0.0f);
  // This hides the character screen without its Back, so restarting time and restoring the canvas
  // must hang on the hiding itself and not on the control.
  EventManager::HandlePanel(true, Panels::Complete);
  Step();
  EXPECT_FALSE(Shown("/Canvas/Character"));
  EXPECT_EQ(engine.timeScale(), 1.0f);
  auto* csg = hub()->characterSelectionGameplay.get();
  ASSERT_TRUE(csg);
  ASSERT_TRUE(csg->_canvas);
  EXPECT_EQ(csg->_canvas->renderMode, RenderMode::ScreenSpaceOverlay);
}
