// The menu's rate-us button and panel, the ad callbacks and the connectivity check in scene 1.
#include "ads/AdConstants.h"
#include "ads/PluginCallbacksTest.h"
#include "platform/device/device.h"
#include "scene_fixture.h"
#include "shell/GamePrefs.h"
#include "shell/UIMenu.h"

namespace {

// Stores first-run step 3 after the base fixture has attached the fresh store, so Load(1) opens
// straight on the menu rather than on the privacy screen.
class MenuRateTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    GamePrefs::FirstTimeCheck(3);
  }
  void TearDown() override {
    // Reachability is static state that outlives the test, so it is put back here; otherwise a
    // test failing while offline would leave the next one offline.
    vb::Network::SetInternetReachability(vb::NetworkReachability::ReachableViaLocalAreaNetwork);
    SceneTest::TearDown();
  }
};

}  // namespace

TEST_F(MenuRateTest, FourStarsRateHideTheButtonForGoodAndCloseThePanel) {
  Load(1);
  ASSERT_TRUE(Shown("/Canvas/menuPanel/rateusBtn"));
  UIMenu::instance->characterStand->SetActive(true);
  Click("/Canvas/menuPanel/rateusBtn");
  EXPECT_TRUE(Shown("/Canvas/rateUsPanel"));
  EXPECT_FALSE(UIMenu::instance->characterStand->activeSelf()) << "the stand goes through the menu's hook";
  EXPECT_EQ(engine.timeScale(), 0);
  EXPECT_FALSE(Shown("/Canvas/rateUsPanel/stars/star1/golden"));
  Click("/Canvas/rateUsPanel/stars/star4");
  EXPECT_EQ(engine.timeScale(), 1);
  EXPECT_TRUE(Shown("/Canvas/rateUsPanel/stars/star4/golden"));
  EXPECT_FALSE(Shown("/Canvas/rateUsPanel/stars/star5/golden"));
  EXPECT_FALSE(Shown("/Canvas/menuPanel/rateusBtn"));
  EXPECT_FALSE(AdConstants::shouldDisplayRateMenu());
  // Time runs again on the click itself, but the panel closes a little later: 0.25 s is 15 frames
  // of the fixture's 60 per second.
  Wait(0.25);
  EXPECT_FALSE(Shown("/Canvas/rateUsPanel"));
  // The second load rebuilds the scene from the same store, which proves that the hidden button is
  // remembered and not just switched off.
  Load(1);
  EXPECT_FALSE(Shown("/Canvas/menuPanel/rateusBtn"));
}

TEST_F(MenuRateTest, ThreeStarsThankAndKeepTheButton) {
  Load(1);
  Click("/Canvas/menuPanel/rateusBtn");
  Click("/Canvas/rateUsPanel/stars/star3");
  EXPECT_TRUE(Shown("/Canvas/rateUsThanks"));
  EXPECT_TRUE(Shown("/Canvas/menuPanel/rateusBtn"));
  EXPECT_TRUE(AdConstants::shouldDisplayRateMenu());
  Wait(2.5);
  EXPECT_FALSE(Shown("/Canvas/rateUsThanks"));
  EXPECT_FALSE(Shown("/Canvas/rateUsPanel"));
}

TEST_F(MenuRateTest, TheCallbacksLiveAcrossLoadsOnceAndTheCheckOffersRetryOffline) {
  Load(1);
  vb::GameObject* cb = At("/PluginCallbacks");
  ASSERT_NE(cb, nullptr);
  Load(1);
  // The same pointer shows that the object survived the load; the count of one shows that the
  // rebuilt scene did not add another beside it.
  EXPECT_EQ(At("/PluginCallbacks"), cb);
  EXPECT_EQ(engine.FindObjectsOfType<PluginCallbacksTest>().size(), 1u);

  EXPECT_FALSE(Shown("/Canvas/offlineStrip"));
  vb::Network::SetInternetReachability(vb::NetworkReachability::NotReachable);
  Wait(0.1);
  // The null dialogs give no alert: the strip's retry is the way back.
  EXPECT_TRUE(Shown("/Canvas/offlineStrip"));
  vb::Network::SetInternetReachability(vb::NetworkReachability::ReachableViaCarrierDataNetwork);
  Click("/Canvas/offlineStrip/retry");
  Wait(0.1);
  EXPECT_FALSE(Shown("/Canvas/offlineStrip"));
}
