// The catalogue as a player meets it in the gameplay scene: unlocking by
// videos, building, the complete panel, and the stored counts.
#include <functional>
#include <vector>

#include "ads/AdController.h"
#include "platform/engine/log.h"
#include "build/UIShape.h"
#include "gameplay_fixture.h"
#include "shell/GamePrefs.h"

using namespace vb;

namespace {
// The index into modelButtons and the key of the stored video count. It has to name the same shape
// as kShape, which is used to find the entry in the scene.
constexpr int kKarkerkar = 9;  // ShapeNames::Karkerkar_Kurkur
const char* const kShape = "Karkerkar_Kurkur";
}  // namespace

// Follows one shape from locked to built. Its count goes 0/2, 1/2, 2/2, one for each press of the
// build control, and the press that reaches 2 also opens the blueprint. Placing everything leads
// to the complete panel, and its back control returns to the HUD.
TEST_F(GameplaySceneTest, ALockedShapeIsUnlockedByItsVideosAndBuilt) {
  Get<UIShape>(Entry(kShape))->videoCouner = 2;  // before the panel first opens and reads it
  ASSERT_TRUE(Click("/Canvas/Gameplay/build"));
  ASSERT_TRUE(Shown("/Canvas/BuildModel"));
  EXPECT_FALSE(Shown("/Canvas/Gameplay"));
  EXPECT_EQ(catalogue()->selectedModelIndex, 2) << "opens on the third entry";

  ASSERT_TRUE(Click(Entry(kShape)));
  EXPECT_EQ(TextOf("/Canvas/BuildModel/build/buildText"), "0/2");
  EXPECT_EQ(TextOf(Entry(kShape) + "/videoCounerTxt2"), "COMPLETE REWARDS 0/2");
  EXPECT_TRUE(Shown("/Canvas/BuildModel/locked"));

  // Without an ad controller every video is earned at once.
  ASSERT_TRUE(Click("/Canvas/BuildModel/build"));
  EXPECT_EQ(GamePrefs::GetShapeVideoCounter(kKarkerkar), 1);
  EXPECT_EQ(TextOf("/Canvas/BuildModel/build/buildText"), "1/2");
  EXPECT_TRUE(Shown("/Canvas/BuildModel/unlocked")) << "shown as unlocked after any video";
  EXPECT_TRUE(Shown("/Canvas/BuildModel")) << "but the build control still asks for a video";
  EXPECT_FALSE(builder()->previewShown);

  ASSERT_TRUE(Click("/Canvas/BuildModel/build"));
  EXPECT_EQ(GamePrefs::GetShapeVideoCounter(kKarkerkar), 2);
  EXPECT_EQ(TextOf("/Canvas/BuildModel/build/buildText"), "2/2");
  EXPECT_TRUE(Shown("/Canvas/PlaceModel")) << "the last video opens the blueprint";
  EXPECT_FALSE(Shown("/Canvas/BuildModel"));
  EXPECT_TRUE(builder()->previewShown);
  // The blueprint has to be the model stored under the same index as the count.
  EXPECT_EQ(builder()->model, catalogue()->modelButtons[kKarkerkar].modelDefinition);

  ASSERT_TRUE(Click("/Canvas/PlaceModel/placeAll"));
  EXPECT_TRUE(Shown("/Canvas/Gameplay"));
  EXPECT_FALSE(Shown("/Canvas/Gameplay/build")) << "no second build while this one runs";
  EXPECT_FALSE(Shown("/Canvas/Gameplay/save"));
  StepUntil([&] { return Shown("/Canvas/Complete"); }, 60 * 8);
  Step();  // its back control is bound on its first frame
  EXPECT_TRUE(log.Contains("======================= Show Max MREC ======================="));
  // The shape camera is on while the complete panel shows, and goes off again with the back
  // control.
  EXPECT_TRUE(builder()->ShapeCam->gameObject()->activeSelf());
  EXPECT_FALSE(Shown("/Canvas/PlaceModel"));

  ASSERT_TRUE(Click("/Canvas/Complete/back"));
  EXPECT_TRUE(Shown("/Canvas/Gameplay"));
  EXPECT_FALSE(Shown("/Canvas/Complete"));
  EXPECT_TRUE(Shown("/Canvas/Gameplay/build"));
  EXPECT_TRUE(Shown("/Canvas/Gameplay/save"));
  EXPECT_FALSE(builder()->ShapeCam->gameObject()->activeSelf()) << "the player's camera is back";
}

// What a stored count shows when the catalogue first opens, and where its build control goes.
struct Stored {
  int watched, required;
  bool opens;  // unlocked, straight to the blueprint without a video
};

class StoredCounts : public GameplaySceneTest, public ::testing::WithParamInterface<Stored> {
 protected:
  // Seeds the stored count from the parameter; the test compares against the same value at the end
  // to show that nothing was added.
  void SetUpStore() override { GamePrefs::SetShapeVideoCounter(kKarkerkar, GetParam().watched); }
};

// The unlocked mark, the locked mark and the lock on the entry have to agree, and the build
// control has to follow them: straight to the blueprint, or to a video.
TEST_P(StoredCounts, UnlockAtOrAboveTheRequirement) {
  const Stored& c = GetParam();
  Get<UIShape>(Entry(kShape))->videoCouner = c.required;
  ASSERT_TRUE(Click("/Canvas/Gameplay/build"));
  ASSERT_TRUE(Click(Entry(kShape)));
  EXPECT_EQ(Shown("/Canvas/BuildModel/unlocked"), c.opens);
  EXPECT_EQ(Shown("/Canvas/BuildModel/locked"), !c.opens);
  EXPECT_EQ(Shown(Entry(kShape) + "/lock"), !c.opens);
  // The reward is dropped without being called. A locked shape therefore stays on this panel,
  // while one that needs no video opens its blueprint all the same.
  catalogue()->showRewarded = [](const std::string&, std::function<void()>) {};  // a skipped video
  ASSERT_TRUE(Click("/Canvas/BuildModel/build"));
  EXPECT_EQ(Shown("/Canvas/PlaceModel"), c.opens);
  EXPECT_EQ(GamePrefs::GetShapeVideoCounter(kKarkerkar), c.watched) << "nothing credited";
}

// The rows lie on both sides of watched >= required: 0 of 0, 2 of 2 and 5 of 2 open, while 0 of 1
// and 1 of 2 stay locked.
INSTANTIATE_TEST_SUITE_P(Catalogue, StoredCounts,
                         ::testing::Values(Stored{0, 0, true},   // free
                                           Stored{0, 1, false},  // new
                                           Stored{1, 2, false},  // half way: locked again after a restart
                                           Stored{2, 2, true},   // earned
                                           Stored{5, 2, true})); // more than asked (an older, larger count)

// A reward belongs to the shape whose video was started, not to the shape selected when the video
// closes, and it is stored even if the catalogue is gone by then.
TEST_F(GameplaySceneTest, ALateRewardCreditsTheShapeItWasAskedFor) {
  Get<UIShape>(Entry(kShape))->videoCouner = 2;
  // Holds the rewards back, so the test decides when each video closes and what has happened in
  // the meantime.
  std::vector<std::function<void()>> pending;
  catalogue()->showRewarded = [&](const std::string& placement, std::function<void()> reward) {
    EXPECT_EQ(placement, "Get_Houses_Formats");
    pending.push_back(std::move(reward));
  };
  ASSERT_TRUE(Click("/Canvas/Gameplay/build"));
  ASSERT_TRUE(Click(Entry(kShape)));
  ASSERT_TRUE(Click("/Canvas/BuildModel/build"));
  ASSERT_EQ(pending.size(), 1u);
  ASSERT_TRUE(Click(Entry("Boneca_Ambalabu")));  // the player moved on before the video closed

  pending[0]();
  Step();
  EXPECT_EQ(GamePrefs::GetShapeVideoCounter(kKarkerkar), 1) << "the shape asked for";
  EXPECT_EQ(GamePrefs::GetShapeVideoCounter(0), 0) << "not the one selected now";
  EXPECT_FALSE(builder()->previewShown) << "no blueprint of a shape the player left";
  EXPECT_TRUE(Shown("/Canvas/BuildModel"));
  // The text is that of the shape selected now, with none of its one video watched; the late
  // reward must not overwrite it with the other shape's count.
  EXPECT_EQ(TextOf("/Canvas/BuildModel/build/buildText"), "0/1");

  // A second video, closing after the scene has gone.
  ASSERT_TRUE(Click(Entry(kShape)));
  ASSERT_TRUE(Click("/Canvas/BuildModel/build"));
  ASSERT_EQ(pending.size(), 2u);
  // The Step lets the destruction take effect before the reward runs. The reward then has no
  // catalogue to update, but still has to raise the stored count from 1 to 2.
  Object::Destroy(catalogue()->gameObject());
  Step();
  pending[1]();
  EXPECT_EQ(GamePrefs::GetShapeVideoCounter(kKarkerkar), 2);
}

TEST_F(GameplaySceneTest, AStoredEntryOutOfRangeFallsBackToTheFirstWithOneWarning) {
  ASSERT_TRUE(Click("/Canvas/Gameplay/build"));
  // Opening the panel may have logged something; clearing here leaves just what the call with 42
  // writes.
  log.Clear();
  catalogue()->HandleBtnsStatus(42);
  EXPECT_EQ(catalogue()->selectedModelIndex, 0);
  EXPECT_EQ(catalogue()->activeModel, catalogue()->modelButtons[0].modelDefinition);
  int warnings = 0;
  for (const LogLine& l : log.Lines()) warnings += l.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
  // A negative index falls back in the same way. It comes after the count, so its own log lines do
  // not affect the single warning expected above.
  catalogue()->HandleBtnsStatus(-1);
  EXPECT_EQ(catalogue()->selectedModelIndex, 0);
}

// With all three switches on, each interstitial is tied to its own step: closing the build panel,
// building a free shape, and leaving the complete panel. The log shows which placement was asked
// for, so no real ad is needed.
TEST_F(GameplaySceneTest, InterstitialsFollowTheirSwitches) {
  ZorbRemoteConfig::Inter_Build_clk = true;
  ZorbRemoteConfig::Inter_Build_Pnl_cls = true;
  ZorbRemoteConfig::Inter_House_Cmplt = true;
  // A controller that shows nothing still lets the facade log what was asked.
  AdController::instance = GameObject::Create("AdController")->AddComponent<AdController>();
  vb::Debug::SetFilter(vb::LogLevel::Info);  // the controller narrows it when created
  ASSERT_TRUE(Click("/Canvas/Gameplay/build"));
  ASSERT_TRUE(Click("/Canvas/BuildModel/back"));
  EXPECT_TRUE(log.Contains("Inter Ad Placement: Inter_Build_Pnl_cls"));
  EXPECT_TRUE(Shown("/Canvas/Gameplay"));

  ASSERT_TRUE(Click("/Canvas/Gameplay/build"));
  ASSERT_TRUE(Click(Entry("House")));  // free
  ASSERT_TRUE(Click("/Canvas/BuildModel/build"));
  EXPECT_TRUE(log.Contains("Inter Ad Placement: Inter_Build_clk")) << "a free shape shows the build interstitial";
  ASSERT_TRUE(Click("/Canvas/PlaceModel/placeAll"));
  StepUntil([&] { return Shown("/Canvas/Complete"); }, 60 * 8);
  Step();  // its back control is bound on its first frame
  ASSERT_TRUE(Click("/Canvas/Complete/back"));
  EXPECT_TRUE(log.Contains("Inter Ad Placement: Inter_House_Cmplt"));
  // The instance is static and would outlast this test, while other tests here rely on having no
  // controller, so that videos are earned at once.
  Object::Destroy(AdController::instance.get());
}

// The entry selected on opening is free, so one press of the build control reaches the blueprint.
// Cancelling has to take away the preview as well as the panel.
TEST_F(GameplaySceneTest, CancelPutsThePlaceModelPanelAwayAndTheHudBack) {
  ASSERT_TRUE(Click("/Canvas/Gameplay/build"));
  ASSERT_TRUE(Click("/Canvas/BuildModel/build"));  // the deer, free
  ASSERT_TRUE(Shown("/Canvas/PlaceModel"));
  ASSERT_TRUE(Click("/Canvas/PlaceModel/cancel"));
  EXPECT_FALSE(Shown("/Canvas/PlaceModel"));
  EXPECT_TRUE(Shown("/Canvas/Gameplay/build"));
  EXPECT_FALSE(builder()->previewShown);
}

// One key press does the work of selecting the entry and pressing the build control. With no
// controller the video is earned at once, and as this shape needs one, the same press goes on to
// the blueprint.
TEST_F(GameplaySceneTest, AShapeKeyAsksForTheVideoOfALockedShapeThenBuildsIt) {
  Input::QueueKey(KeyCode::Alpha1, true);  // Boneca Ambalabu, one video
  Step();
  Input::QueueKey(KeyCode::Alpha1, false);
  Step();
  EXPECT_EQ(GamePrefs::GetShapeVideoCounter(0), 1);
  EXPECT_TRUE(Shown("/Canvas/PlaceModel"));
  EXPECT_EQ(builder()->model, catalogue()->modelButtons[0].modelDefinition);
}

// The build interstitial is for shapes that open without a video. Here the player has just watched
// one, so the blueprint has to open without a second ad although the switch is on.
TEST_F(GameplaySceneTest, TheLastRewardOpensTheBlueprintWithoutTheBuildInterstitial) {
  ZorbRemoteConfig::Inter_Build_clk = true;
  AdController::instance = GameObject::Create("AdController")->AddComponent<AdController>();
  vb::Debug::SetFilter(vb::LogLevel::Info);  // the controller narrows it when created
  // Takes the place of the controller's video and pays the reward inside the click, so the panel
  // can be checked straight afterwards.
  catalogue()->showRewarded = [](const std::string&, std::function<void()> reward) { reward(); };
  ASSERT_TRUE(Click("/Canvas/Gameplay/build"));
  ASSERT_TRUE(Click(Entry(kShape)));
  ASSERT_TRUE(Click("/Canvas/BuildModel/build"));
  EXPECT_TRUE(Shown("/Canvas/PlaceModel"));
  EXPECT_FALSE(log.Contains("Inter Ad Placement: Inter_Build_clk"));
  Object::Destroy(AdController::instance.get());
}

TEST_F(GameplaySceneTest, TheKeysGoTheWayTheControlsGo) {
  // Press and release are seen in separate frames, so the same key can be pressed again later.
  auto press = [&](KeyCode k) {
    Input::QueueKey(k, true);
    Step();
    Input::QueueKey(k, false);
    Step();
  };
  press(KeyCode::Alpha4);  // the house, free
  ASSERT_TRUE(Shown("/Canvas/PlaceModel"));
  // The key for placing everything; it has to leave the panels as the control on the blueprint
  // panel does.
  press(KeyCode::E);
  EXPECT_TRUE(Shown("/Canvas/Gameplay"));
  EXPECT_FALSE(Shown("/Canvas/PlaceModel"));
  EXPECT_FALSE(Shown("/Canvas/Gameplay/build")) << "as the place-all control does";
  StepUntil([&] { return Shown("/Canvas/Complete"); }, 60 * 8);
  Step();
  press(KeyCode::Alpha1);
  EXPECT_TRUE(Shown("/Canvas/Complete")) << "a shape key waits until the build is left";
  // A video would have been credited at once here, so a count of 0 shows that the key did not ask
  // for one.
  EXPECT_EQ(GamePrefs::GetShapeVideoCounter(0), 0);
  // Return stands for the back control of the complete panel, down to switching the shape camera
  // off.
  press(KeyCode::Return);
  EXPECT_TRUE(Shown("/Canvas/Gameplay/build"));
  EXPECT_FALSE(Shown("/Canvas/Complete"));
  EXPECT_FALSE(builder()->ShapeCam->gameObject()->activeSelf());
}
