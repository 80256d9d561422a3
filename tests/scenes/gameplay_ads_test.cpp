// The ads of play in scene 2: the timer ad, the rate popup and the native ad board.
#include "ads/GameplayTimerAd.h"
#include "ads/RateUsPopup.h"
#include "shell/GamePrefs.h"
#include "gameplay_fixture.h"
#include "platform/ads/native_ads.h"
#include "platform/voxel/character_controller.h"

namespace {

class GameplayAdsTest : public GameplaySceneTest {
 protected:
  // Counts 60 frames to the second and rounds to the nearest: 61.1 s is 3666 frames.
  void Play(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }
};

}  // namespace

TEST_F(GameplayAdsTest, TheTimerAdAsksEveryIntervalAndShowsNothingWithoutAnInterstitial) {
  EXPECT_FALSE(Shown("/Canvas/adCounter"));
  EXPECT_FALSE(Shown("/Canvas/adBreakPanel"));
  ASSERT_NE(Get<vb::Button>("/Canvas/adBreakPanel/ok"), nullptr);
  // Just past the 60 s interval that the fixture restores after each test, so exactly one attempt
  // is due.
  Play(61.1);
  EXPECT_EQ(log.Count("Starting ad time again as inter is not available"), 1);
  EXPECT_FALSE(Shown("/Canvas/adCounter"));
  EXPECT_EQ(engine.timeScale(), 1);
}

// The break stands over the world like the selection screens: the builder's keys wait for its OK.
TEST_F(GameplayAdsTest, KeysWaitBehindTheAdBreak) {
  auto* timer = Get<GameplayTimerAd>("/GameplayTimerAd");
  ASSERT_NE(timer, nullptr);
  // Opened directly, since the timer alone shows no panel when no interstitial is available.
  timer->ActivateAdBreakPanel();
  Step();
  ASSERT_TRUE(Shown("/Canvas/adBreakPanel"));
  for (vb::KeyCode k : {vb::KeyCode::Alpha1, vb::KeyCode::B}) {
    // Press and release go into separate frames, so each gets a frame of its own to be handled.
    vb::Input::QueueKey(k, true);
    Step();
    vb::Input::QueueKey(k, false);
    Step();
  }
  EXPECT_FALSE(Shown("/Canvas/BuildModel"));
  EXPECT_FALSE(Shown("/Canvas/PlaceModel"));
  EXPECT_FALSE(builder()->previewShown);
  EXPECT_EQ(GamePrefs::GetShapeVideoCounter(0), 0) << "no video asked for behind the break";
  EXPECT_TRUE(Shown("/Canvas/adBreakPanel"));
  ASSERT_TRUE(Click("/Canvas/adBreakPanel/ok"));
  EXPECT_EQ(engine.timeScale(), 1);
  vb::Input::QueueKey(vb::KeyCode::Alpha1, true);
  Step();
  vb::Input::QueueKey(vb::KeyCode::Alpha1, false);
  Step();
  // The same key now moves the counter from 0 to 1, which shows that the earlier zero came from
  // the panel and not from a dead key.
  EXPECT_EQ(GamePrefs::GetShapeVideoCounter(0), 1) << "the keys are back after OK";
  EXPECT_TRUE(Shown("/Canvas/PlaceModel"));
}

TEST_F(GameplayAdsTest, TheRatePopupOpensAfterSixtyFiveSecondsAndALowRatingThanks) {
  EXPECT_FALSE(Shown("/Canvas/RateUsPopup/rateUsBG"));
  Play(65.1);
  ASSERT_TRUE(Shown("/Canvas/RateUsPopup/rateUsBG/rateUsPanel"));
  ASSERT_TRUE(Click("/Canvas/RateUsPopup/rateUsBG/rateUsPanel/stars/star2"));
  EXPECT_TRUE(Shown("/Canvas/RateUsPopup/rateUsBG/rateUsPanel/stars/star2/filled"));
  Play(0.6);
  ASSERT_TRUE(Shown("/Canvas/RateUsPopup/rateUsBG/thankYouPanel"));
  ASSERT_TRUE(Click("/Canvas/RateUsPopup/rateUsBG/thankYouPanel/close"));
  EXPECT_FALSE(Shown("/Canvas/RateUsPopup/rateUsBG"));
  // Two stars close the popup without marking the game as rated, unlike the five stars in the next
  // test.
  EXPECT_FALSE(RateUsPopup::IsRated());
}

TEST_F(GameplayAdsTest, AFiveStarPopupRemovesItself) {
  RateUsPopup* popup = Get<RateUsPopup>("/Canvas/RateUsPopup");
  ASSERT_NE(popup, nullptr);
  popup->ShowRateUI();
  Step();
  ASSERT_TRUE(Click("/Canvas/RateUsPopup/rateUsBG/rateUsPanel/stars/star5"));
  Play(1.1);
  // Looked up again by path, because the popup pointer must not be used once its object has
  // removed itself.
  EXPECT_EQ(At("/Canvas/RateUsPopup"), nullptr);
  EXPECT_TRUE(RateUsPopup::IsRated());
}

TEST_F(GameplayAdsTest, WalkingOutOfTheNativeAdsVolumeReArmsItLater) {
  vb::GameObject* ad = At("/NativeAd");
  ASSERT_NE(ad, nullptr);
  auto* holder = ad->GetComponent<vb::NativeAdHolder>();
  ASSERT_NE(holder, nullptr);
  vb::Transform* player = hub()->player->transform();
  const vb::Vector3 start = player->position();
  // The player is put straight at the ad's position, and the next frame must notice the entry and
  // disarm the fetch.
  player->set_position(ad->transform()->position());
  Step();
  EXPECT_FALSE(holder->fetchArmed());
  player->set_position(start);
  // One frame registers the exit before the wait begins. Re-arming is then checked after 15.1 s,
  // or 906 frames, and the log line must appear once.
  Step();
  Play(15.1);
  EXPECT_EQ(log.Count("ResetTriggerByColliderAdFetchCondition"), 1);
  EXPECT_TRUE(holder->fetchArmed());
}
