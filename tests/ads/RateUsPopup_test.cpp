// The rate-us popup of play: when it opens, what each star does.
#include "ads/RateUsPopup.h"

#include <functional>

#include "ads/AdConstants.h"
#include "ads/AdsRemote.h"
#include "ads/GameplayTimerAd.h"
#include "fake_mediation_sdk.h"
#include "platform/ui/ui.h"
#include "rating_fixture.h"

using vb::GameObject;
using vb::Ref;

namespace {

class RateUsPopupTest : public RatingTest {
 protected:
  // The hook captures the fixture and reads every on each call, so a test can change the interval
  // while a popup runs. The destructor has to clear it, or the static would keep a pointer to a
  // dead fixture.
  RateUsPopupTest() { AdsRemote::Rate_us_popup = [this] { return every; }; }
  ~RateUsPopupTest() override { AdsRemote::Rate_us_popup = nullptr; }

  // Builds the popup with its panels and stars inactive, so what is active later was turned on by
  // the popup's own code. popup is a Ref, which tests false once the object has been destroyed;
  // the tests use that to see the popup go.
  RateUsPopup* Make() {
    GameObject* holder = GameObject::Create("RateUsPopup");
    auto* p = holder->AddComponent<RateUsPopup>();
    auto child = [&](const std::string& name) {
      GameObject* go = GameObject::Create(name);
      go->transform()->SetParent(holder->transform(), false);
      go->SetActive(false);
      return go;
    };
    p->rateUsBG = child("rateUsBG");
    p->rateUsPanel = child("rateUsPanel");
    p->thankYouPanel = child("thankYouPanel");
    for (int i = 0; i < 5; ++i) p->stars.emplace_back(child("star" + std::to_string(i)));
    popup = p;
    return p;
  }
  // Seconds of play, a frame at a time.
  void Play(double seconds) { Steps(static_cast<int>(seconds * 60 + 0.5)); }
  bool Open() const { return popup && popup->rateUsBG->activeSelf() && popup->rateUsPanel->activeSelf(); }
  // What the scene's close controls do.
  void CloseAll() {
    // rateUsPanel may stay active here: Open() needs both objects, so turning off the background
    // is enough to make it false.
    popup->rateUsBG->SetActive(false);
    popup->thankYouPanel->SetActive(false);
  }
  int32_t every = 60;
  Ref<RateUsPopup> popup;
};

}  // namespace

TEST_F(RateUsPopupTest, AFreshInstallOpensAfter65SecondsThenEveryRemoteIntervalAfterALowRating) {
  Make();
  // Play rounds to whole frames at 60 a second: 64.9 s is 3894 frames and the next 0.2 s is 12, so
  // the popup must open between 64.9 and 65.1 s.
  Play(64.9);
  EXPECT_FALSE(Open());
  Play(0.2);
  ASSERT_TRUE(Open());
  EXPECT_TRUE(RateUsPopup::IsFirstTimeRateUsDisplayed());
  // While it is up, no play time is counted.
  Play(200);
  popup->StarClick(1);
  Play(0.6);
  EXPECT_FALSE(popup->rateUsPanel->activeSelf());
  EXPECT_TRUE(popup->thankYouPanel->activeSelf());
  Play(200);  // the thank-you panel is up: still not counted
  CloseAll();
  // Changed while the popup is running, so the new interval has to come from the hook and not from
  // a value kept at the start. Only play after the closing counts towards it.
  every = 30;
  Play(29.9);
  EXPECT_FALSE(Open());
  Play(0.2);
  EXPECT_TRUE(Open());
  // Opening resets the stars.
  for (auto& s : popup->stars) EXPECT_FALSE(s->activeSelf());
}

// Due while an ad or the timer ad's break is up, it waits and opens when that goes.
TEST_F(RateUsPopupTest, ItWaitsForAFullScreenAdOrTheAdBreakToGo) {
  FakeMediationSdk sdk;
  AdController* ads = AddController();
  ads->StartAdController();
  sdk.RaiseInitialized();
  Play(AdConstants::adDelay + 0.1);  // past the interstitial's set-up clock
  GameObject* breakPanel = GameObject::Create("adBreakPanel");
  auto* timer = GameObject::Create("GameplayTimerAd")->AddComponent<GameplayTimerAd>();
  timer->adBreakPanel = breakPanel;
  timer->ok = vb::CreateButton(breakPanel->transform(), "ok", "OK");
  // hold(true) puts the obstacle up and hold(false) takes it away, so the loop can treat both
  // kinds alike.
  struct Case {
    const char* name;
    std::function<void(bool)> hold;
  };
  const Case cases[] = {
      {"an interstitial, its pause and its showing",
       [&](bool up) {
         const std::string unit = AdsIds::InterstitialAdUnitId();
         if (!up) return sdk.Interstitial.OnAdHiddenEvent(unit, {});
         sdk.ready[FakeFormat::Interstitial] = true;
         sdk.Interstitial.OnAdLoadedEvent(unit, {});
         ads->ShowInterstitial("Inter_Setting");
       }},
      {"the ad break", [&](bool up) { up ? timer->ActivateAdBreakPanel() : timer->ShowTimerInterstitial(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vb::PlayerPrefs::DeleteAll();
    Make();
    engine.Step();
    c.hold(true);
    // Makes the popup due at once instead of playing through the first wait. Two seconds with the
    // obstacle up must then not open it, and one frame without it must.
    popup->timerCount = RateUsPopup::kFirstShowing;
    Play(2);
    EXPECT_FALSE(Open());
    c.hold(false);
    engine.Step();
    EXPECT_TRUE(Open());
    vb::Object::Destroy(popup->gameObject());
    engine.Step();
  }
  // The sdk serves both rounds, so this total also shows that ending the ad break showed no
  // interstitial of its own.
  EXPECT_EQ(sdk.Count("ShowInterstitial"), 1);
  vb::Object::Destroy(ads->gameObject());
  engine.Step();
}

TEST_F(RateUsPopupTest, ARemoteIntervalOfZeroOrLessStopsItAfterTheFirstShowing) {
  for (int32_t off : {0, -1}) {
    SCOPED_TRACE(off);
    vb::PlayerPrefs::DeleteAll();
    every = off;
    Make();
    Play(65.1);
    ASSERT_TRUE(Open());
    CloseAll();
    Play(600);
    EXPECT_FALSE(Open());
    // The counter itself stays at zero through the 600 s, so a switched-off popup is not merely
    // overdue and held back.
    EXPECT_EQ(popup->timerCount, 0);
    vb::Object::Destroy(popup->gameObject());
    engine.Step();
  }
}

TEST_F(RateUsPopupTest, StarsFillUpToTheTappedOneAndTheThirdIsStillALowRating) {
  RecordingAnalytics* analytics = AddAnalytics();
  Make();
  popup->ShowRateUI();
  // Indexes start at 0, so 2 is the third star: stars 0 to 2 light up, 3 and 4 stay dark.
  popup->StarClick(2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(popup->stars[static_cast<size_t>(i)]->activeSelf(), i <= 2) << i;
  Play(0.45);
  EXPECT_TRUE(popup->rateUsPanel->activeSelf());  // the answer waits half a second
  Play(0.1);
  EXPECT_TRUE(popup->thankYouPanel->activeSelf());
  EXPECT_EQ(analytics->events, std::vector<std::string>{"Rate_US_Less_Then_4"});
  EXPECT_FALSE(RateUsPopup::IsRated());
  EXPECT_TRUE(popup);
}

TEST_F(RateUsPopupTest, HighRatingsRecordTheRatingStartTheReviewAndRemoveThePopupForGood) {
  struct Case {
    int index;
    const char* event;
    bool controller;
  } cases[] = {{3, "Rate_US_4_Star", true}, {4, "Rate_US_5_Star", true}, {4, "Rate_US_5_Star", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event + std::string(c.controller ? " with controller" : " without"));
    vb::PlayerPrefs::DeleteAll();
    // The fake review service lives as long as the fixture, so its count has to be reset for each
    // case.
    review.requests = 0;
    RecordingAnalytics* analytics = AddAnalytics();
    if (c.controller) AddController();
    Make();
    popup->ShowRateUI();
    popup->StarClick(c.index);
    popup->StarClick(c.index);  // a second tap starts no second answer
    EXPECT_TRUE(RateUsPopup::IsRated());
    EXPECT_EQ(analytics->events, std::vector<std::string>{c.event});
    // 57 frames here and 6 more below: the popup is still there at 0.95 s and gone at 1.05 s, with
    // the review already requested before it goes.
    Play(0.95);
    EXPECT_TRUE(popup);
    EXPECT_EQ(review.requests, c.controller ? 1 : 0);
    Play(0.1);
    EXPECT_FALSE(popup);
    // The next one destroys itself when it is made.
    Make();
    engine.Step();
    EXPECT_FALSE(popup);
    // Unset so that the last case really runs without the controller of the case before.
    AdController::instance.reset();
  }
}

TEST_F(RateUsPopupTest, WithoutAnAnalyticsManagerTheEventsAreSkipped) {
  Make();
  popup->StarClick(0);
  Play(0.6);
  EXPECT_TRUE(popup->thankYouPanel->activeSelf());
}

TEST_F(RateUsPopupTest, TheStoredFlagsReadAnyNonZeroAsTrue) {
  vb::PlayerPrefs::SetInt("RateUsPopup_IsRated", -3);
  EXPECT_TRUE(RateUsPopup::IsRated());
  RateUsPopup::IsRated(false);
  // The default of 7 tells a stored 0 from a missing key.
  EXPECT_EQ(vb::PlayerPrefs::GetInt("RateUsPopup_IsRated", 7), 0);
  RateUsPopup::IsFirstTimeRateUsDisplayed(true);
  EXPECT_EQ(vb::PlayerPrefs::GetInt("IsFirstTimeRateUsDisplayed", 0), 1);
}
