// Rewarded videos: whatever order the SDK's events come in, an earned
// showing pays once and any other pays nothing, and the game gets its sound
// and time back.
#include <functional>
#include <string>
#include <vector>

#include "AdController_fixture.h"

namespace {

// The last entry is no SDK event: Raise turns it into a wait longer than the watchdog.
enum class Ev { Displayed, Reward, Hidden, DisplayFailed, Timeout };

// One order of events and the totals it must lead to. For an open row the totals hold only after
// the next video has started; until then each of them must be 0.
struct Row {
  const char* name;
  std::vector<Ev> events;
  int rewards;   // reward actions run
  int cancels;   // cancelRewardedAdMethod raised
  int noAd;      // noRewardedVideoMethod raised (each opens the alert)
  bool open;     // no decision yet when the events end: the next video's start takes it
};

// In these rows the first close or display failure settles the outcome: a reward before it is
// paid, one after it is not. A timeout settles nothing by itself, so events after it are still
// judged by the same rule.
const Row kRows[] = {
    {"reward then hidden", {Ev::Displayed, Ev::Reward, Ev::Hidden}, 1, 0, 0, false},
    {"hidden then reward", {Ev::Displayed, Ev::Hidden, Ev::Reward}, 0, 1, 0, false},
    {"reward, hidden twice", {Ev::Reward, Ev::Hidden, Ev::Hidden}, 1, 0, 0, false},
    {"hidden twice", {Ev::Hidden, Ev::Hidden}, 0, 1, 0, false},
    {"reward, hidden, reward, hidden", {Ev::Reward, Ev::Hidden, Ev::Reward, Ev::Hidden}, 1, 0, 0, false},
    {"skipped", {Ev::Displayed, Ev::Hidden}, 0, 1, 0, false},
    {"display failed", {Ev::DisplayFailed}, 0, 0, 1, false},
    {"display failed then hidden", {Ev::DisplayFailed, Ev::Hidden}, 0, 0, 1, false},
    {"display failed twice", {Ev::DisplayFailed, Ev::DisplayFailed}, 0, 0, 1, false},
    {"reward, no hidden within the watchdog", {Ev::Displayed, Ev::Reward, Ev::Timeout}, 1, 0, 0, true},
    {"reward, watchdog, late hidden", {Ev::Reward, Ev::Timeout, Ev::Hidden}, 1, 0, 0, false},
    {"nothing within the watchdog", {Ev::Timeout}, 0, 1, 0, true},
    {"a video longer than the watchdog, watched to the end", {Ev::Displayed, Ev::Timeout, Ev::Reward, Ev::Hidden}, 1,
     0, 0, false},
    {"a video longer than the watchdog, closed early", {Ev::Displayed, Ev::Timeout, Ev::Hidden, Ev::Reward}, 0, 1, 0,
     false},
    {"watchdog, then the display fails", {Ev::Timeout, Ev::DisplayFailed, Ev::Hidden}, 0, 0, 1, false},
};

class RewardedTest : public AdControllerTest {
 protected:
  void SetUp() override {
    AdControllerTest::SetUp();
    // Both subscriptions use this and the address of kKey as their identity. They sit on static
    // events, so a test that calls ResetAdStatics has to add them again.
    AdController::cancelRewardedAdMethod += vb::Delegate<>(this, &kKey, [this] { ++cancels; });
    AdController::noRewardedVideoMethod += vb::Delegate<>(this, &kKey, [this] { ++noAd; });
  }
  void Raise(Ev e) {
    const std::string unit = AdsIds::RewardedAdUnitId();
    switch (e) {
      case Ev::Displayed: sdk.Rewarded.OnAdDisplayedEvent(unit, {}); break;
      case Ev::Reward: sdk.Rewarded.OnAdReceivedRewardEvent(unit, {"coins", 1}, {}); break;
      case Ev::Hidden: sdk.Rewarded.OnAdHiddenEvent(unit, {}); break;
      case Ev::DisplayFailed:
        sdk.Rewarded.OnAdDisplayFailedEvent(unit, {vb::MaxErrorCode::AdDisplayFailed, ""}, {});
        break;
      // One second past the limit, so the watchdog has certainly fired before the next event of
      // the row.
      case Ev::Timeout: Wait(kShowTimeout + 1); break;
    }
    engine.Step();
  }
  // Loaded and past the rewarded clock.
  void Ready() {
    // Loading first means that after the wait both conditions hold: a video is there and the
    // rewarded clock has run out.
    LoadRewarded();
    Wait(AdConstants::AdDelayReward + 0.1);
  }
  int cancels = 0, noAd = 0;
  static constexpr char kKey = 0;
};

}  // namespace

TEST_F(RewardedTest, EveryEventOrderPaysOnlyAnEarnedShowingAndOnce) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ResetAdStatics();
    AdController::cancelRewardedAdMethod += vb::Delegate<>(this, &kKey, [this] { ++cancels; });
    AdController::noRewardedVideoMethod += vb::Delegate<>(this, &kKey, [this] { ++noAd; });
    SoundLog sounds;
    // The counters belong to the fixture and would carry one row's events into the next.
    cancels = noAd = 0;
    MakeReady();
    vb::Time::set_timeScale(0.5f);
    Ready();
    int rewards = 0;
    AdController::instance->ShowAd(AdController::AdType::REWARDED, "Get_Houses_Formats", [&] { ++rewards; });
    ASSERT_EQ(sdk.Count("ShowRewardedAd"), 1);
    EXPECT_EQ(sdk.Last("ShowRewardedAd")->args[1], "Get_Houses_Formats");
    EXPECT_FALSE(sounds.on());
    EXPECT_TRUE(AdConstants::resumeFromAds);
    // The video being shown is used up. Until Ready loads another, a request could not be served.
    sdk.ready[FakeFormat::Rewarded] = false;
    for (Ev e : row.events) Raise(e);
    Wait(1);

    // For an open row nothing may have been decided at this point, although sound, time scale and
    // resumeFromAds must be back already.
    EXPECT_EQ(rewards, row.open ? 0 : row.rewards);
    EXPECT_EQ(cancels, row.open ? 0 : row.cancels);
    EXPECT_EQ(noAd, row.open ? 0 : row.noAd);
    EXPECT_EQ(dialogs.OpenCount(), row.open ? 0 : row.noAd);
    EXPECT_TRUE(sounds.on());
    EXPECT_EQ(vb::Time::timeScale(), 0.5f);
    EXPECT_FALSE(AdConstants::resumeFromAds);

    // Nothing is left blocked: the next video shows and pays its own caller only.
    dialogs.CloseAll();
    Ready();
    int next = 0;
    AdController::instance->ShowAd(AdController::AdType::REWARDED, "Get_Avatars", [&] { ++next; });
    ASSERT_EQ(sdk.Count("ShowRewardedAd"), 2);
    // The start of the second video has now settled an open row. For "reward, no hidden within the
    // watchdog" the rewards go from 0 before it to 1 here; rows settled earlier must not change.
    EXPECT_EQ(rewards, row.rewards);
    EXPECT_EQ(cancels, row.cancels);
    EXPECT_EQ(noAd, row.noAd);
    Raise(Ev::Reward);
    Raise(Ev::Hidden);
    EXPECT_EQ(next, 1);
    // The second video's reward went to its own action, so the first caller's total stands still.
    EXPECT_EQ(rewards, row.rewards);

    vb::Object::Destroy(ads->gameObject());
    engine.Step();
    // The row counts its shows as 1 and then 2, so the calls must start empty in the next row.
    sdk.calls.clear();
    vb::Time::set_timeScale(1);
  }
}

// The second request comes while the first video is up. It must not replace the stored action, or
// the reward would go to the wrong caller.
TEST_F(RewardedTest, ARequestWhileOneIsOnScreenIsRefusedWithoutAnAlertAndKeepsTheFirstReward) {
  MakeReady();
  Ready();
  int first = 0, second = 0;
  ads->ShowAd(AdController::AdType::REWARDED, "Get_Character_Pnl", [&] { ++first; });
  ads->ShowAd(AdController::AdType::REWARDED, "Get_weapons_Pnl", [&] { ++second; });
  EXPECT_EQ(sdk.Count("ShowRewardedAd"), 1);
  EXPECT_EQ(dialogs.alerts.size(), 0u);
  EXPECT_EQ(noAd, 0);
  Raise(Ev::Reward);
  Raise(Ev::Hidden);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(RewardedTest, NoVideoOpensOneAlertAtATimeAndStartsALoad) {
  MakeReady();
  sdk.calls.clear();
  int rewards = 0;
  for (int i = 0; i < 3; ++i) ads->ShowAd(AdController::AdType::REWARDED, "Get_Avatars", [&] { ++rewards; });
  EXPECT_EQ(rewards, 0);
  // Each of the three requests raises the event, while the alert opens once: listeners hear about
  // every refusal, the player sees one.
  EXPECT_EQ(noAd, 3);
  ASSERT_EQ(dialogs.alerts.size(), 1u);
  EXPECT_EQ(dialogs.alerts[0]->title, "Try Later");
  EXPECT_EQ(dialogs.alerts[0]->message, "Ad is Not Available right now.");
  // The set-up load is still running, so no second one starts.
  EXPECT_EQ(sdk.Count("LoadRewardedAd"), 0);
  dialogs.CloseAll();
  EXPECT_EQ(dialogs.alerts[0]->OnComplete.Count(), 0u) << "the handler took itself off";
  ads->ShowAd(AdController::AdType::REWARDED, "Get_Avatars", {});
  EXPECT_EQ(dialogs.alerts.size(), 2u);
  EXPECT_EQ(dialogs.OpenCount(), 1);
}

// Another's alert already up (the connection check's "No Internet"): the player gets no second one.
TEST_F(RewardedTest, NoVideoOpensNoAlertOverAnotherOpenAlert) {
  MakeReady();
  auto other = vb::NativeDialogs::Current().ShowAlert("No Internet Connection", "Check Your Internet Connection And Try Again.");
  int rewards = 0;
  ads->ShowAd(AdController::AdType::REWARDED, "Get_Avatars", [&] { ++rewards; });
  // The event is raised even though the alert is held back. Once the other alert is closed, the
  // next request opens "Try Later" as usual.
  EXPECT_EQ(noAd, 1);
  EXPECT_EQ(dialogs.alerts.size(), 1u);
  dialogs.CloseAll();
  ads->ShowAd(AdController::AdType::REWARDED, "Get_Avatars", [&] { ++rewards; });
  ASSERT_EQ(dialogs.alerts.size(), 2u);
  EXPECT_EQ(dialogs.alerts[1]->title, "Try Later");
  EXPECT_EQ(rewards, 0);
}

TEST_F(RewardedTest, TheRewardedClockAndTheSwitchesDecideAvailability) {
  AdConstants::disableAds();  // the user's ads switch does not touch rewarded videos
  MakeReady();
  LoadRewarded();
  EXPECT_FALSE(ads->IsRewardedAdAvailable()) << "the set-up clock runs";
  // 1.9 s and then 0.2 s more bracket the two-second clock: still closed at 1.9, open at 2.1.
  Wait(1.9);
  EXPECT_FALSE(ads->IsRewardedAdAvailable());
  Wait(0.2);
  EXPECT_TRUE(ads->IsRewardedAdAvailable());
  int rewards = 0;
  ads->ShowAd(AdController::AdType::REWARDED, "Get_Env_Weapons", [&] { ++rewards; });
  Raise(Ev::Reward);
  Raise(Ev::Hidden);
  EXPECT_EQ(rewards, 1);
  // Loaded again right after the close, so that only the restarted clock can keep the video
  // unavailable.
  LoadRewarded();
  EXPECT_FALSE(ads->IsRewardedAdAvailable()) << "two seconds after the last one closed";
  Wait(2.1);
  EXPECT_TRUE(ads->IsRewardedAdAvailable());
  AdConstants::showRewardedAd = false;
  EXPECT_FALSE(ads->IsRewardedAdAvailable());
}

TEST_F(RewardedTest, AGrantedRewardRestartsTheInterstitialClocksOnlyWhenAsked) {
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset);
    ResetAdStatics();
    MakeReady();
    ads->shouldResetIntersititialTimeOnReward = reset;
    Ready();
    // Read before the show and followed by a one-second wait, so that a clock restarted by the
    // reward ends up with a clearly later value.
    const double interClock = ads->currentTime_Interstitial;
    ads->ShowAd(AdController::AdType::REWARDED, "Get_Avatars", [] {});
    Wait(1);
    Raise(Ev::Reward);
    Raise(Ev::Hidden);
    EXPECT_EQ(ads->interstitialCappingTime > interClock, true) << "the hidden event caps interstitials";
    // The cap moves in both rounds because the close sets it; this clock moves only when the
    // switch asks for it.
    EXPECT_EQ(ads->currentTime_Interstitial > interClock, reset);
    vb::Object::Destroy(ads->gameObject());
    engine.Step();
  }
}

TEST_F(RewardedTest, AMissingRewardActionIsToldAndTheAdStillShows) {
  MakeReady();
  Ready();
  vb::LogCapture log;
  // An empty action is reported but does not stop the show, and the reward step still runs to its
  // end, as the last log line proves.
  ads->ShowAd(AdController::AdType::REWARDED, "Get_Avatars", {});
  EXPECT_TRUE(log.Contains("Your Reward Action is null User will not Get any Reward"));
  EXPECT_EQ(sdk.Count("ShowRewardedAd"), 1);
  Raise(Ev::Reward);
  Raise(Ev::Hidden);
  EXPECT_TRUE(log.Contains("-------- Gave Reward --------"));
}

TEST_F(RewardedTest, AnActionThatAsksForTheNextVideoRunsOnce) {
  MakeReady();
  Ready();
  int runs = 0;
  // The action captures itself by reference, so again must outlive the close that runs it. It asks
  // for a video from inside its own reward; an action still stored at that moment could be run a
  // second time.
  std::function<void()> again = [&] {
    ++runs;
    ads->ShowAd(AdController::AdType::REWARDED, "Get_Avatars", again);
  };
  ads->ShowAd(AdController::AdType::REWARDED, "Get_Avatars", again);
  Raise(Ev::Reward);
  Raise(Ev::Hidden);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(dialogs.OpenCount(), 1) << "no second video yet: the clock runs";
}

// The watchdog gave up on a video nobody closed; the player closes it later and the app comes back:
// that return must not open an app-open ad over the moment the video went away.
TEST_F(RewardedTest, ALateCloseAfterTheWatchdogStillHoldsTheNextAppOpenAd) {
  // The interstitial round sets the state by hand: nothing counts as open when the hidden event
  // arrives, as after a timeout. The rewarded round goes through a real show and a real timeout.
  for (bool interstitial : {false, true}) {
    SCOPED_TRACE(interstitial ? "interstitial" : "rewarded");
    ResetAdStatics();
    MakeReady();
    sdk.ready[FakeFormat::AppOpen] = true;
    if (interstitial) {
      ads->isIntersitialOpened = false;
      sdk.Interstitial.OnAdHiddenEvent(AdsIds::InterstitialAdUnitId(), {});
    } else {
      Ready();
      ads->ShowAd(AdController::AdType::REWARDED, "Get_Avatars", {});
      Raise(Ev::Displayed);
      Raise(Ev::Timeout);
      AdConstants::IsAdWasShowing = false;  // a return during the stuck video used the flag up
      Raise(Ev::Hidden);
    }
    // Waits out the cap between ads, so that it cannot be what holds the app-open ad back.
    Wait(AdsRemoteConfig::adDelayTime_sdk + 1);
    sdk.calls.clear();
    // The late close holds back this one return and no more: the second return shows the ad.
    Resume();
    EXPECT_EQ(sdk.Count("ShowAppOpenAd"), 0);
    Resume();
    EXPECT_EQ(sdk.Count("ShowAppOpenAd"), 1) << "the next return offers it again";
  }
}
