// Interstitials: the two-second pause before the ad, what the game gets back
// after it, the caps between full-screen ads, and the retries.
#include <string>
#include <vector>

#include "AdController_fixture.h"
#include "ads/AdsManager.h"

namespace {

// The fixture adds the two ends of a showing. Request brings the controller to the point where it
// accepts an interstitial and asks for one, and Hide plays the SDK's close. Between the two a test
// has to wait out the pause itself, usually with Wait(2.1), because Request returns while the
// pause is still running.
class InterstitialTest : public AdControllerTest {
 protected:
  // Loaded, past its set-up clock, and asked for.
  void Request(const std::string& placement = "Inter_Setting") {
    // The load comes before the wait, so the ad is already there when the request is made and only
    // the clock is left to run out. The extra 0.1 s puts the request clearly past adDelay rather
    // than on its edge.
    LoadInterstitial();
    Wait(AdConstants::adDelay + 0.1);
    ads->ShowAd(AdController::AdType::INTERSTITIAL, placement, {});
  }
  // The SDK's close for the interstitial unit, then one frame, so that whatever the controller
  // leaves for the next frame has happened before the test looks.
  void Hide() {
    sdk.Interstitial.OnAdHiddenEvent(AdsIds::InterstitialAdUnitId(), {});
    engine.Step();
  }
};

}  // namespace

TEST_F(InterstitialTest, TwoSecondsOfPauseWithThePanelThenTheAdAndTheGameAsItWas) {
  MakeReady();
  vb::Time::set_timeScale(0.75f);
  Request("Inter_House_Cmplt");
  EXPECT_EQ(vb::Time::timeScale(), 0.f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(sdk.Count("ShowInterstitial"), 0);
  const double gameTime = engine.time();
  // 1.95 s and then 0.1 s more bracket the two seconds: nothing may show at 1.95 and the ad must
  // be up by 2.05. With the time scale at 0 the engine's time does not move, so a pause counted in
  // game time would never end.
  Wait(1.95);
  EXPECT_EQ(sdk.Count("ShowInterstitial"), 0) << "the pause counts real time";
  EXPECT_NEAR(engine.time(), gameTime, 1e-9) << "the game stands still";
  Wait(0.1);
  ASSERT_EQ(sdk.Count("ShowInterstitial"), 1);
  EXPECT_EQ(sdk.Last("ShowInterstitial")->args, (std::vector<std::string>{AdsIds::InterstitialAdUnitId(), "Inter_House_Cmplt"}));
  EXPECT_EQ(vb::Time::timeScale(), 0.75f) << "back to what the pause found, not 1";
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(sound.on());
  EXPECT_TRUE(ads->isIntersitialOpened);
  EXPECT_TRUE(AdConstants::resumeFromAds);

  // Dropping the earlier calls makes the load count below cover only what the close starts.
  sdk.calls.clear();
  Hide();
  EXPECT_TRUE(sound.on());
  EXPECT_FALSE(ads->isIntersitialOpened);
  EXPECT_FALSE(AdConstants::resumeFromAds);
  EXPECT_TRUE(AdConstants::IsAdWasShowing);
  EXPECT_EQ(sdk.Count("LoadInterstitial"), 1);
  Hide();  // a second hidden for the same showing changes nothing
  EXPECT_EQ(sdk.Count("LoadInterstitial"), 1);
  // One switch off at the show and one on at the close. A second hidden event that gave the sound
  // back again would add a third entry.
  EXPECT_EQ(sound.said, (std::vector<bool>{false, true}));
}

// Someone else's change during the pause stands at its end: the timer ad's OK
// restarts a world the pause found stopped.
TEST_F(InterstitialTest, ATimeScaleSetDuringThePauseIsNotOverwrittenAtItsEnd) {
  struct Case {
    float before, during;
  };
  // In both cases the value set during the pause differs from the one before it. Putting the old
  // value back regardless would leave 0 in the first case and 0.75 in the second, where 1 and 0.5
  // are expected.
  for (const Case& c : {Case{0, 1}, Case{0.75f, 0.5f}}) {
    SCOPED_TRACE(c.before);
    ResetAdStatics();
    MakeReady();
    vb::Time::set_timeScale(c.before);
    Request();
    ASSERT_TRUE(panel->activeSelf());
    Wait(1);
    vb::Time::set_timeScale(c.during);
    Wait(1.1);
    ASSERT_EQ(sdk.Count("ShowInterstitial"), 1);
    EXPECT_EQ(vb::Time::timeScale(), c.during);
    Hide();
    EXPECT_EQ(vb::Time::timeScale(), c.during);
    // Each round needs a controller of its own, so the old one is destroyed and given a frame to
    // go. The time scale and the recorded calls outlive it and are reset by hand; a leftover call
    // would break the next round's count of exactly one show.
    vb::Object::Destroy(ads->gameObject());
    engine.Step();
    vb::Time::set_timeScale(1);
    sdk.calls.clear();
  }
}

// The pause is cut one second in, in three ways. Each must restore 1.5, a value that neither the
// pause nor a plain reset to 1 would leave behind.
TEST_F(InterstitialTest, APauseCutShortGivesTheTimeScaleBack) {
  enum class Cut { DisableController, DeactivateObject, DestroyObject };
  for (Cut cut : {Cut::DisableController, Cut::DeactivateObject, Cut::DestroyObject}) {
    SCOPED_TRACE(static_cast<int>(cut));
    ResetAdStatics();
    MakeReady();
    vb::Time::set_timeScale(1.5f);
    Request();
    ASSERT_EQ(vb::Time::timeScale(), 0.f);
    Wait(1);
    // Kept from before the cut, because the object is needed again for the clean-up after ads has
    // been disabled or deactivated.
    vb::GameObject* go = ads->gameObject();
    if (cut == Cut::DisableController) ads->set_enabled(false);
    if (cut == Cut::DeactivateObject) go->SetActive(false);
    if (cut == Cut::DestroyObject) vb::Object::Destroy(go);
    engine.Step();
    EXPECT_EQ(vb::Time::timeScale(), 1.5f);
    if (cut != Cut::DestroyObject) {  // a destroyed panel is gone with its object
      EXPECT_FALSE(panel->activeSelf());
    }
    // About one second of the pause was left at the cut. Three seconds outlast it, so a pause
    // still running underneath would show its ad by now.
    Wait(3);
    EXPECT_EQ(sdk.Count("ShowInterstitial"), 0);
    EXPECT_TRUE(sound.on());
    if (cut != Cut::DestroyObject) {
      // Nor does a request start a pause that could never end.
      ads->ShowInterstitial("Inter_Setting");
      // A pause started by that request would have set the scale to 0, with nothing left running
      // to end it.
      EXPECT_EQ(vb::Time::timeScale(), 1.5f);
      // Only the two cuts that left the object alive still have to destroy it here.
      vb::Object::Destroy(go);
    }
    engine.Step();
    vb::Time::set_timeScale(1);
    sdk.calls.clear();
  }
}

TEST_F(InterstitialTest, WithoutALoadingPanelThePauseAndTheAdStillHappen) {
  MakeReady();
  // The panel goes before the request, so the controller meets its absence both when the pause
  // starts and when it ends.
  vb::Object::Destroy(panel);
  engine.Step();
  Request();
  EXPECT_EQ(vb::Time::timeScale(), 0.f);
  Wait(2.1);
  EXPECT_EQ(sdk.Count("ShowInterstitial"), 1);
  EXPECT_EQ(vb::Time::timeScale(), 1.f);
}

TEST_F(InterstitialTest, AnAdGoneDuringThePauseIsNotShownAndIsLoadedAgain) {
  MakeReady();
  Request();
  // The ad was ready when the request was accepted and is gone when the pause ends, so readiness
  // has to be asked again at that point. Clearing the calls afterwards leaves only the reload to
  // be counted.
  sdk.ready[FakeFormat::Interstitial] = false;  // expired
  sdk.calls.clear();
  Wait(2.1);
  EXPECT_EQ(sdk.Count("ShowInterstitial"), 0);
  EXPECT_EQ(sdk.Count("LoadInterstitial"), 1);
  EXPECT_EQ(vb::Time::timeScale(), 1.f);
  EXPECT_TRUE(sound.said.empty()) << "the sound was never taken";
  EXPECT_FALSE(ads->isIntersitialOpened);
}

TEST_F(InterstitialTest, AShowTheSdkNeverClosesEndsAfterTheTimeoutWithTheSound) {
  MakeReady();
  Request();
  Wait(2.1);
  ASSERT_EQ(sdk.Count("ShowInterstitial"), 1);
  // The ad went up two seconds into the 2.1 s wait, so it has been on screen for 0.1 s already.
  // This wait brings it to 0.9 s before the timeout and the next one to 0.2 s past it.
  Wait(kShowTimeout - 1);
  EXPECT_TRUE(ads->isIntersitialOpened);
  EXPECT_FALSE(sound.on());
  Wait(1.1);
  EXPECT_FALSE(ads->isIntersitialOpened);
  EXPECT_TRUE(sound.on());
  // Not blocked for the run: after the cap the next one shows.
  Wait(AdsRemoteConfig::adDelayTime_sdk);
  Request();
  Wait(2.1);
  EXPECT_EQ(sdk.Count("ShowInterstitial"), 2);
}

TEST_F(InterstitialTest, NothingFullScreenStartsWhileAnotherIsPendingOrOnScreen) {
  MakeReady();
  // All three formats are loaded and the rewarded clock has run out, so a refusal below can only
  // come from the interstitial that is pending or showing, not from a missing ad.
  LoadRewarded();
  LoadAppOpen();
  Wait(2.1);
  Request();  // pausing
  int rewards = 0;
  ads->ShowAd(AdController::AdType::INTERSTITIAL, "Inter_Avatar", {});
  ads->ShowAd(AdController::AdType::REWARDED, "Get_Avatars", [&] { ++rewards; });
  Resume();
  Wait(2.1);  // on screen
  ads->ShowAd(AdController::AdType::REWARDED, "Get_Avatars", [&] { ++rewards; });
  Resume();
  EXPECT_EQ(sdk.Count("ShowInterstitial"), 1);
  EXPECT_EQ(sdk.Count("ShowRewardedAd"), 0);
  EXPECT_EQ(sdk.Count("ShowAppOpenAd"), 0);
  // A rewarded request refused for this reason stays silent; the "Try Later" alert is for when
  // there is no video to show.
  EXPECT_EQ(dialogs.alerts.size(), 0u);
  Hide();

  // A rewarded video on screen keeps interstitials and app-open ads away too.
  AdsRemoteConfig::adDelayTime_sdk = 0;
  AdConstants::IsAdWasShowing = false;
  Wait(2.1);
  ads->ShowAd(AdController::AdType::REWARDED, "Get_Avatars", [&] { ++rewards; });
  ASSERT_EQ(sdk.Count("ShowRewardedAd"), 1);
  Request();
  // This flag can hold back the app-open ad on the next return. With it cleared, only the video on
  // screen is left to do so.
  AdConstants::IsAdWasShowing = false;
  Resume();
  Wait(2.1);
  // Still the one show from the first half, since the calls were not cleared. The refused request
  // must not have started a pause either, hence the checks on time scale and panel.
  EXPECT_EQ(sdk.Count("ShowInterstitial"), 1);
  EXPECT_EQ(sdk.Count("ShowAppOpenAd"), 0);
  EXPECT_EQ(vb::Time::timeScale(), 1.f);
  EXPECT_FALSE(panel->activeSelf());
}

// Set to now at each dismissal; compared with ms precision on the wall clock.
TEST_F(InterstitialTest, CapsEndOnTheSecondNeverBefore) {
  struct Case {
    const char* after;
    double wait;
    bool shows;
  };
  // 9.998 s is 2 ms short of the cap and is refused, while exactly 10.0 s is allowed: the end of
  // the cap belongs to the allowed side.
  const Case cases[] = {{"5 s", 5, false}, {"9.998 s", 9.998, false}, {"10 s", 10.0, true}, {"10.5 s", 10.5, true}};
  for (const Case& c : cases) {
    // The close of either format starts the same cap for interstitials.
    for (bool byRewarded : {false, true}) {
      SCOPED_TRACE(std::string(c.after) + (byRewarded ? " after a rewarded video" : " after an interstitial"));
      ResetAdStatics();
      MakeReady();
      if (byRewarded) {
        LoadRewarded();
        Wait(2.1);
        ads->ShowAd(AdController::AdType::REWARDED, "Get_Avatars", {});
        sdk.Rewarded.OnAdHiddenEvent(AdsIds::RewardedAdUnitId(), {});
      } else {
        Request();
        Wait(2.1);
        // Raised directly instead of through Hide, whose extra frame would move time on before the
        // exact wait.
        sdk.Interstitial.OnAdHiddenEvent(AdsIds::InterstitialAdUnitId(), {});
      }
      LoadInterstitial();
      // The calls are not cleared between rounds, and half of the rounds have shown an
      // interstitial already, so only the increase from here on is compared.
      const int shown = sdk.Count("ShowInterstitial");
      clock.Advance(c.wait);  // the wall clock only: the request comes at that instant
      EXPECT_EQ(AdsManager::IsInterstitialAvailable(), c.shows);
      vb::LogCapture log;
      ads->ShowInterstitial("Inter_Setting");
      EXPECT_EQ(log.Contains("--------Not Showing Inter Due To Time Capping.--------"), !c.shows);
      Wait(2.1);
      EXPECT_EQ(sdk.Count("ShowInterstitial") - shown, c.shows ? 1 : 0);
      vb::Object::Destroy(ads->gameObject());
      engine.Step();
    }
  }
}

TEST_F(InterstitialTest, LoadFailuresRetryAfterDoublingDelaysUpTo64SecondsAndASuccessStartsOver) {
  MakeReady();
  // The nth failure in a row waits 2^min(6, n) seconds: the sixth gives 64 and the seventh and
  // eighth stay there. The final 2 follows a successful load, which sets the count back to 0
  // before the ninth failure.
  const std::vector<double> want = {2, 4, 8, 16, 32, 64, 64, 64, 2};
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    if (i + 1 == want.size()) {
      sdk.Interstitial.OnAdLoadedEvent(AdsIds::InterstitialAdUnitId(), {});
      EXPECT_EQ(ads->interstitialRetryAttempt, 0);
    }
    sdk.calls.clear();
    sdk.Interstitial.OnAdLoadFailedEvent(AdsIds::InterstitialAdUnitId(), {vb::MaxErrorCode::NoFill, ""});
    const double failedAt = engine.time();
    StepUntil([&] { return sdk.Count("LoadInterstitial") > 0; });
    EXPECT_GE(engine.time() - failedAt, want[i] - 1e-6);
    // A retry can only start on a frame, so it may come up to one and a half frames of 1/60 s
    // late, but never early.
    EXPECT_LT(engine.time() - failedAt, want[i] + 1.5 / 60);
  }
}

// A load the SDK never answers would block interstitials for the run: at 60 s it counts as failed.
TEST_F(InterstitialTest, ALoadThatNeverAnswersFailsAfterAMinuteAndTheRetriesGoOn) {
  MakeReady();
  // The first round times the load started at set-up, the second the retry that followed it.
  // Neither gets an answer, so the attempt count goes from 1 to 2 and each delay is compared with
  // RetryDelay for that count.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_TRUE(ads->isInterstitialAdisbeingLoaded);
    sdk.calls.clear();
    const double loadedAt = engine.time();
    StepUntil([&] { return !ads->isInterstitialAdisbeingLoaded; });
    EXPECT_NEAR(engine.time() - loadedAt, 60, 1.5 / 60);
    EXPECT_EQ(ads->interstitialRetryAttempt, attempt);
    const double failedAt = engine.time();
    StepUntil([&] { return sdk.Count("LoadInterstitial") > 0; });
    EXPECT_NEAR(engine.time() - failedAt, AdController::RetryDelay(attempt), 1.5 / 60) << "the retry schedule goes on";
  }
  // An answer in time stops the watchdog.
  LoadInterstitial();
  sdk.calls.clear();
  // 70 s is longer than the 60 s limit, so a watchdog still running after the answer would count a
  // failure and start a load within this wait.
  Wait(70);
  EXPECT_EQ(ads->interstitialRetryAttempt, 0);
  EXPECT_EQ(sdk.Count("LoadInterstitial"), 0);
  EXPECT_TRUE(ads->IsInterstitialAdAvailable());
}

TEST_F(InterstitialTest, AdsSwitchedOffWhenTheSdkIsReadyLeaveInterstitialsUnsetForTheRun) {
  // The switch has to be off before MakeReady, because the handlers are set up when the SDK
  // reports ready. Turning ads back on later, even with an explicit load, does not add them.
  AdConstants::disableAds();
  MakeReady();
  EXPECT_EQ(sdk.Count("LoadInterstitial"), 0);
  EXPECT_EQ(sdk.Interstitial.OnAdHiddenEvent.Count(), 0u);
  // Rewarded videos do not depend on the switch.
  EXPECT_EQ(sdk.Count("LoadRewardedAd"), 1);
  AdConstants::EnableAds();
  ads->LoadAd(AdController::AdType::INTERSTITIAL);
  EXPECT_EQ(sdk.Interstitial.OnAdHiddenEvent.Count(), 0u) << "set up once, at the SDK's ready event";
}
