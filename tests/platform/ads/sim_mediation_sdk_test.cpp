// The simulated mediation SDK keeps a real SDK's contract: answers in a
// later frame after real-time latencies, expiry, refusals, scripts.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ads/sim_mediation_sdk.h"
#include "platform/engine/engine.h"
#include "platform/sim_fixture.h"
#include "platform/ui/button.h"

namespace {

using vb::SimAdEvent;
using Strings = std::vector<std::string>;

// Ok and Fail differ only in the success flag. Both carry NoFill, the code LastCode() is checked
// for after a failed load.
vb::SimLoadEntry Ok(double latency) { return {latency, true, vb::MaxErrorCode::NoFill}; }
vb::SimLoadEntry Fail(double latency) { return {latency, false, vb::MaxErrorCode::NoFill}; }

// Each test fills a settings struct, hands it to Make(), then drives the SDK by calls and RunFor()
// and reads the outcome from the trace or the scene. Loads and shows are answered in later frames,
// so a check right after a call sees the state before the answer.
class SimMediationTest : public SimTest {
 protected:
  // The new SDK is built before the assignment destroys the old one. Tests that loop over cases
  // therefore call sdk.reset() at the end of a round, so that two SDKs never live side by side.
  void Make(vb::MediationSimSettings s = {}) { sdk = std::make_unique<vb::SimMediationSdk>(std::move(s)); }
  // Event names of the piece, without the calls.
  // The ads' own events; the app's pause and resume around a showing are Lifecycle()'s.
  Strings Events() const {
    // rfind("App", 0) can match only at index 0, so it is a prefix test: names that begin with App
    // are left out, and one with App further in would stay.
    Strings out;
    for (const auto& o : trace.Objects())
      if (o.contains("event") && o["piece"] == "mediation" && o["event"].get<std::string>().rfind("App", 0) != 0)
        out.push_back(o["event"].get<std::string>());
    return out;
  }
  // The mediation events and the app's pause and resume, in trace order.
  Strings Lifecycle() const {
    // App events are taken whatever their name, the others only by the three names listed. Loaded
    // and RevenuePaid thus drop out, and an interactive showing gives just Paused, Displayed,
    // Hidden, Resumed.
    Strings out;
    for (const auto& o : trace.Objects())
      if (o.contains("event") && (o["piece"] == "app" || o["event"] == "Displayed" || o["event"] == "Hidden" ||
                                  o["event"] == "DisplayFailed"))
        out.push_back(o["event"].get<std::string>());
    return out;
  }
  // Searches from the newest record back and gives the code of the last event that has one, or ""
  // if none does. Call trace.Clear() first when an older failure must not be found.
  std::string LastCode() const {
    // A copy that is not const: operator[] on a record without "args" then adds a null, which
    // contains no "code", and the record is passed over.
    auto objs = trace.Objects();
    for (auto it = objs.rbegin(); it != objs.rend(); ++it)
      if (it->contains("event") && (*it)["args"].contains("code")) return (*it)["args"]["code"];
    return "";
  }
  // ASSERT_TRUE leaves only this helper, so the calling test goes on after a missing or inactive
  // button and its later checks fail as well.
  void Click(const std::string& path) {
    vb::GameObject* go = engine.FindByPath(path);
    ASSERT_TRUE(go && go->activeInHierarchy()) << path;
    go->GetComponent<vb::Button>()->Click();
  }
  // Empty until Make(), and again after sdk.reset().
  std::unique_ptr<vb::SimMediationSdk> sdk;
};

// With the time scale at 0 only real time moves. The checks bracket the 0.5 s latency: nothing at
// 0.47 s, the answer by 0.52 s, and its own time stamp less than one frame late, so below about
// 0.517 s.
TEST_F(SimMediationTest, LoadAnswersInALaterFrameAfterItsRealTimeLatencyAtTimeScaleZero) {
  vb::MediationSimSettings s;
  s.rewarded.loads = {Ok(0.5)};
  Make(s);
  EXPECT_EQ(&vb::MediationSdk::Current(), sdk.get());
  engine.set_timeScale(0);
  int loaded = 0;
  double loadedAt = -1;
  sdk->Rewarded.OnAdLoadedEvent += On(sdk->Rewarded.OnAdLoadedEvent, [&](std::string unit, vb::MaxAdInfo info) {
    ++loaded;
    loadedAt = engine.realtimeSinceStartup();
    EXPECT_EQ(unit, "rw");
    EXPECT_EQ(info.AdFormat, "REWARDED");
  });
  engine.Step();
  const double calledAt = engine.realtimeSinceStartup();
  sdk->LoadRewardedAd("rw");
  EXPECT_EQ(loaded, 0);  // never inside the call
  RunFor(0.47);
  EXPECT_EQ(loaded, 0);
  EXPECT_FALSE(sdk->IsRewardedAdReady("rw"));
  RunFor(0.05);
  EXPECT_EQ(loaded, 1);
  // In the first frame at or after the latency.
  EXPECT_GE(loadedAt - calledAt, 0.5 - 1e-9);
  EXPECT_LT(loadedAt - calledAt, 0.5 + 1.0 / 60);
  EXPECT_TRUE(sdk->IsRewardedAdReady("rw"));
  // Game time stood still throughout, so the latency cannot have been counted in it.
  EXPECT_EQ(engine.time(), 0);
}

// The second InitializeSdk() comes while the first is still pending. The check runs to 5.95 s,
// long after a second 1 s latency would have ended, so a count of 1 shows that the repeat gave no
// event of its own.
TEST_F(SimMediationTest, InitialisesOnceAfterItsLatency) {
  vb::MediationSimSettings s;
  s.initLatency = 1.0;
  s.countryCode = "RU";
  Make(s);
  int ready = 0;
  std::string country;
  sdk->OnSdkInitializedEvent += On(sdk->OnSdkInitializedEvent, [&](vb::MaxSdkConfiguration c) {
    ++ready;
    country = c.CountryCode;
  });
  sdk->InitializeSdk();
  sdk->InitializeSdk();
  RunFor(0.95);
  EXPECT_FALSE(sdk->IsInitialized());
  RunFor(5);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(country, "RU");
  EXPECT_TRUE(sdk->IsInitialized());
}

// Three calls meet two entries: the first takes Ok, the second Fail, and the third Fail again.
// Each wait of 0.2 s outlasts the 0.1 s latency, so a load is answered before the next one starts.
TEST_F(SimMediationTest, LoadEntriesAreUsedOnePerCallTheLastRepeating) {
  vb::MediationSimSettings s;
  s.interstitial.loads = {Ok(0.1), Fail(0.1)};
  Make(s);
  for (int i = 0; i < 3; ++i) {
    sdk->LoadInterstitial("in");
    RunFor(0.2);
  }
  EXPECT_EQ(Events(), (Strings{"Loaded", "LoadFailed", "LoadFailed"}));
  EXPECT_EQ(LastCode(), "NoFill");
  EXPECT_FALSE(sdk->IsInterstitialReady("in"));  // a failed load drops the one before
}

TEST_F(SimMediationTest, ShowsAreRefusedWhenNotReadyExpiredOrAnotherAdIsUp) {
  struct Case {
    const char* name;
    double waitAfterLoad;  // seconds of real time
    bool otherUp;
    bool appOpen;
    const char* code;  // "" = shown
  };
  // The ads are loaded about 0.1 s before the wait begins. A wait of 3599 s leaves the
  // interstitial about 3599.1 s old, still within its hour, and 3600 s takes it just past. The
  // app-open ad is tried at the same 3600 s and still shows; its limit is crossed at 4 * 3600 =
  // 14400 s.
  const Case cases[] = {
      {"fresh", 0, false, false, ""},
      {"interstitial just before its hour", 3599, false, false, ""},
      {"interstitial after its hour", 3600, false, false, "FullscreenAdNotReady"},
      {"app-open after an hour", 3600, false, true, ""},
      {"app-open after four hours", 4 * 3600, false, true, "FullscreenAdNotReady"},
      {"another ad on screen", 0, true, false, "FullscreenAdAlreadyShowing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vb::MediationSimSettings s;
    s.interstitial.loads = s.appOpen.loads = s.rewarded.loads = {Ok(0.1)};
    Make(s);
    sdk->LoadInterstitial("in");
    sdk->LoadAppOpenAd("ao");
    sdk->LoadRewardedAd("rw");
    RunFor(0.2);
    // The rewarded ad has no script and nobody closes it, so it is still up when the interstitial
    // is asked for.
    if (c.otherUp) sdk->ShowRewardedAd("rw", "Get_Houses_Formats");
    // Moves the clock in one jump instead of stepping hours of frames.
    clock.Advance(c.waitAfterLoad);
    // Cleared after the rewarded show and the wait, so the code read below comes from the show
    // under test.
    trace.Clear();
    if (c.appOpen)
      sdk->ShowAppOpenAd("ao", "appopen");
    else
      sdk->ShowInterstitial("in", "level_end");
    RunFor(0.05);
    const bool refused = *c.code != 0;
    Strings events = Events();
    EXPECT_EQ(refused, std::count(events.begin(), events.end(), "DisplayFailed") == 1);
    EXPECT_EQ(LastCode(), refused ? c.code : "");
    // In the last case the refused interstitial leaves the rewarded ad up, so something is showing
    // although the call failed.
    EXPECT_EQ(sdk->fullscreenShowing(), !refused || c.otherUp);
    sdk.reset();
  }
}

// Script times count from the show: Hidden at 1 s, Reward at 1.5 s, a second Hidden at 2 s. The
// first Hidden takes the ad off the screen, yet the rest of the script still arrives, as game code
// must cope with a reward that follows the close.
TEST_F(SimMediationTest, ScriptedEventsComeInTheirOrderEvenAfterHidden) {
  vb::MediationSimSettings s;
  s.rewarded.loads = {Ok(0.1)};
  s.rewarded.shows = {{{{SimAdEvent::Displayed, 0}, {SimAdEvent::Hidden, 1}, {SimAdEvent::Reward, 1.5},
                        {SimAdEvent::Hidden, 2}}}};
  Make(s);
  int rewards = 0;
  sdk->Rewarded.OnAdReceivedRewardEvent +=
      On(sdk->Rewarded.OnAdReceivedRewardEvent, [&](std::string, vb::MaxReward, vb::MaxAdInfo) { ++rewards; });
  sdk->LoadRewardedAd("rw");
  RunFor(0.2);
  trace.Clear();
  sdk->ShowRewardedAd("rw", "Get_Houses_Formats");
  // The ad's object is there as soon as the show call returns, before its Displayed event has
  // come.
  EXPECT_TRUE(engine.FindByPath("/SimAds/rewarded"));
  // Just past the first Hidden and before the reward, so the screen is checked between the two.
  RunFor(1.01);
  EXPECT_FALSE(sdk->fullscreenShowing());
  EXPECT_FALSE(engine.FindByPath("/SimAds/rewarded"));
  RunFor(2);
  EXPECT_EQ(Events(), (Strings{"Displayed", "Hidden", "ReceivedReward", "Hidden"}));
  EXPECT_EQ(rewards, 1);
  // The last record is the second Hidden, which still carries the placement given to the show.
  EXPECT_EQ(trace.Objects().back()["args"]["placement"], "Get_Houses_Formats");
}

// One entry with no events differs from an empty list of shows: the empty list gives an
// interactive ad, this one an ad that stays up without an event.
TEST_F(SimMediationTest, SilentShowStaysOnScreen) {
  vb::MediationSimSettings s;
  s.interstitial.loads = {Ok(0.1)};
  s.interstitial.shows = {{}};  // a show the SDK never answers
  Make(s);
  sdk->LoadInterstitial("in");
  RunFor(0.2);
  trace.Clear();
  sdk->ShowInterstitial("in", "p");
  RunFor(60);
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(sdk->fullscreenShowing());
}

// The countdown is 10 s of real time: closing at 9.9 s gives no reward, closing at 10.01 s gives
// one, and it comes before Hidden. Revenue is paid in both rounds. The time scale stays 0 into the
// second round, whose load is answered all the same.
TEST_F(SimMediationTest, InteractiveRewardedPaysOnlyAtTheEndOfItsCountdown) {
  for (bool early : {true, false}) {
    SCOPED_TRACE(early ? "closed early" : "watched");
    vb::MediationSimSettings s;
    s.rewarded.loads = {Ok(0.1)};
    Make(s);
    sdk->LoadRewardedAd("rw");
    RunFor(0.2);
    trace.Clear();
    engine.set_timeScale(0);
    sdk->ShowRewardedAd("rw", "Get_Houses_Formats");
    RunFor(early ? 9.9 : 10.01);
    Click("/SimAds/rewarded/closeBtn");
    RunFor(0.05);
    Strings want = early ? Strings{"Displayed", "RevenuePaid", "Hidden"}
                         : Strings{"Displayed", "RevenuePaid", "ReceivedReward", "Hidden"};
    EXPECT_EQ(Events(), want);
    EXPECT_FALSE(engine.FindByPath("/SimAds/rewarded"));
    sdk.reset();
  }
}

// The button is absent at 2.9 s and there at 3.1 s. Until then FindByPath finds no such object, so
// it is not merely inactive.
TEST_F(SimMediationTest, InterstitialCloseButtonComesAfterThreeSeconds) {
  vb::MediationSimSettings s;
  s.interstitial.loads = {Ok(0.1)};
  Make(s);
  sdk->LoadInterstitial("in");
  RunFor(0.2);
  sdk->ShowInterstitial("in", "level_end");
  RunFor(2.9);
  EXPECT_TRUE(engine.FindByPath("/SimAds/interstitial"));
  EXPECT_FALSE(engine.FindByPath("/SimAds/interstitial/closeBtn"));
  RunFor(0.2);
  Click("/SimAds/interstitial/closeBtn");
  RunFor(0.05);
  EXPECT_EQ(Events().back(), "Hidden");
  EXPECT_FALSE(sdk->fullscreenShowing());
}

// With no one at the screen, the viewer closes each ad as soon as it may, so the rewarded one still pays.
TEST_F(SimMediationTest, ViewerClosesEachInteractiveAdOnceItMay) {
  // The event lists show that only the rewarded format pays a reward; the other two differ just in
  // when they may be closed.
  struct Case {
    const char* name;
    double closesAt;  // when the ad may be closed
    Strings events;
  } cases[] = {{"interstitial", 3, {"Displayed", "RevenuePaid", "Hidden"}},
               {"rewarded", 10, {"Displayed", "RevenuePaid", "ReceivedReward", "Hidden"}},
               {"appOpen", 0, {"Displayed", "RevenuePaid", "Hidden"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vb::MediationSimSettings s;
    s.interstitial.loads = s.rewarded.loads = s.appOpen.loads = {Ok(0.1)};
    s.viewerClosesAfter = 0.5;
    Make(s);
    const std::string name = c.name;
    if (name == "interstitial") sdk->LoadInterstitial("u");
    if (name == "rewarded") sdk->LoadRewardedAd("u");
    if (name == "appOpen") sdk->LoadAppOpenAd("u");
    RunFor(0.2);
    trace.Clear();
    if (name == "interstitial") sdk->ShowInterstitial("u", "p");
    if (name == "rewarded") sdk->ShowRewardedAd("u", "p");
    if (name == "appOpen") sdk->ShowAppOpenAd("u", "p");
    // The viewer acts 0.5 s after the ad may be closed. For the interstitial that is 3 + 0.5 = 3.5
    // s: still up at 3.4 s, gone at 3.6 s. The app-open ad, closable at once, is checked at 0.4 s
    // and 0.6 s.
    RunFor(c.closesAt + 0.4);
    EXPECT_TRUE(sdk->fullscreenShowing()) << "not before the viewer's half second";
    RunFor(0.2);
    EXPECT_FALSE(sdk->fullscreenShowing());
    EXPECT_EQ(Events(), c.events);
    sdk.reset();
  }
}

// A banner that comes while a full-screen ad is up stays under it.
TEST_F(SimMediationTest, FullScreenAdsStayOverBannersThatComeLater) {
  vb::MediationSimSettings s;
  s.interstitial.loads = s.banner.loads = {Ok(0.1)};
  Make(s);
  sdk->LoadInterstitial("in");
  RunFor(0.2);
  sdk->ShowInterstitial("in", "p");
  RunFor(0.1);
  sdk->CreateBanner("bn", vb::BannerPosition::BottomCenter);
  sdk->ShowBanner("bn");
  RunFor(0.3);
  vb::GameObject* overlay = engine.FindByPath("/SimAds");
  // The strip must exist, or the interstitial would be the last child simply for want of a rival
  // and the order would prove nothing.
  ASSERT_TRUE(overlay && engine.FindByPath("/SimAds/banner"));
  EXPECT_EQ(overlay->transform()->children().back()->gameObject()->name(), "interstitial");
}

TEST_F(SimMediationTest, BannerRefreshesEveryThirtySecondsOnlyWhileShown) {
  vb::MediationSimSettings s;
  s.banner.loads = {Ok(0.5)};
  s.density = 2;
  Make(s);
  sdk->CreateBanner("bn", vb::BannerPosition::BottomCenter);
  RunFor(1);
  EXPECT_FALSE(sdk->adViewVisible("bn"));  // created hidden
  sdk->ShowBanner("bn");
  RunFor(0.05);
  EXPECT_TRUE(sdk->adViewVisible("bn"));
  vb::GameObject* strip = engine.FindByPath("/SimAds/banner");
  ASSERT_TRUE(strip);
  // Density 2 doubles the strip: 320 x 50 becomes 640 x 100 pixels. GetBannerLayout below gives
  // the height before that scaling, 50.
  EXPECT_EQ(vb::RectTransform::Of(strip)->sizeDelta, (vb::Vector2{640, 100}));
  // The refreshes fall at 30 s and 60 s of showing, and the second needs 0.5 s more to load, so 61
  // s takes in both answers.
  RunFor(61);
  sdk->HideBanner("bn");
  RunFor(0.05);
  EXPECT_FALSE(engine.FindByPath("/SimAds/banner"));
  // Hidden for 120 s, time enough for four more refreshes if hidden time counted; the totals below
  // must stay at 3.
  RunFor(120);
  int loads = 0, paid = 0;
  for (const auto& e : Events()) loads += e == "Loaded", paid += e == "RevenuePaid";
  EXPECT_EQ(loads, 3);  // on creation, at 30 s and 60 s of showing
  EXPECT_EQ(paid, 3);
  EXPECT_EQ(sdk->GetBannerLayout("bn").height, 50);
  EXPECT_EQ(sdk->GetBannerLayout("none").height, 0);
}

TEST_F(SimMediationTest, SeededDefaultsReplayExactly) {
  // Gives one seed's trace as text that can be compared between runs. The engine runs on from one
  // run to the next, so frame numbers are made relative to the first record and the time "t" is
  // removed.
  auto run = [&](uint32_t seed) {
    vb::MediationSimSettings s;
    s.seed = seed;
    Make(s);
    trace.Clear();
    for (int i = 0; i < 40; ++i) {
      sdk->LoadInterstitial("in");
      // Longer than the longest default latency of 2 s, so each load is answered before the next
      // call.
      RunFor(2.01);
    }
    sdk.reset();
    // What happened and how many frames after the first call.
    Strings out;
    auto objs = trace.Objects();
    const int64_t first = objs.empty() ? 0 : objs[0]["frame"].get<int64_t>();
    for (auto& o : objs) {
      o["frame"] = o["frame"].get<int64_t>() - first;
      o.erase("t");
      out.push_back(o.dump());
    }
    return out;
  };
  Strings a = run(7);
  EXPECT_EQ(a, run(7));
  EXPECT_NE(a, run(8));
  // The defaults themselves: 0.5 to 2 s, about nine in ten filled.
  vb::SimFormatScript f;
  int filled = 0;
  for (uint64_t n = 0; n < 2000; ++n) {
    // Asks the script directly, without an SDK or frames, so 2000 outcomes cost little.
    vb::SimLoadOutcome o = f.Load(7, 0, n);
    ASSERT_GE(o.latency, 0.5);
    ASSERT_LE(o.latency, 2.0);
    filled += o.ok;
  }
  // Allows 1760 to 1840 fills of 2000. The spread of such a share is about 0.0067, so 0.02 is
  // three times that, and the fixed seed makes the count the same on each run.
  EXPECT_NEAR(filled / 2000.0, 0.9, 0.02);
}

// Twenty questions leave two records: the first ever asked, answered no, and the first after the
// load, answered yes.
TEST_F(SimMediationTest, QuestionsAreTracedOnlyWhenTheAnswerChanges) {
  vb::MediationSimSettings s;
  s.rewarded.loads = {Ok(0.1)};
  Make(s);
  for (int i = 0; i < 10; ++i) sdk->IsRewardedAdReady("rw");
  sdk->LoadRewardedAd("rw");
  RunFor(0.2);
  for (int i = 0; i < 10; ++i) sdk->IsRewardedAdReady("rw");
  EXPECT_EQ(Names("mediation"), (Strings{"call IsRewardedAdReady", "call LoadRewardedAd", "event Loaded",
                                          "call IsRewardedAdReady"}));
}

}  // namespace

// A full-screen ad pauses the app from the show that goes ahead to its close,
// and the app resumes a frame after the close's own event; a refused show
// pauses nothing, and a silent show keeps the app paused.
TEST_F(SimMediationTest, AFullScreenAdPausesTheAppUntilAfterItsClose) {
  // An empty shows list makes the ad interactive. With loaded false no ad is ready, which is what
  // gets the show refused.
  struct Case {
    const char* name;
    std::vector<vb::SimShowEntry> shows;
    bool loaded;
    Strings lifecycle;
  } cases[] = {
      {"interactive", {}, true, {"Paused", "Displayed", "Hidden", "Resumed"}},
      {"scripted", {{{{SimAdEvent::Displayed, 0}, {SimAdEvent::Hidden, 1}}}}, true,
       {"Paused", "Displayed", "Hidden", "Resumed"}},
      {"failed on screen", {{{{SimAdEvent::DisplayFailed, 0.5}}}}, true, {"Paused", "DisplayFailed", "Resumed"}},
      {"refused", {}, false, {"DisplayFailed"}},
      {"silent", {{{}}}, true, {"Paused"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vb::MediationSimSettings s;
    s.interstitial.loads = {Ok(0.1)};
    s.interstitial.shows = c.shows;
    s.viewerClosesAfter = 0.5;
    Make(s);
    if (c.loaded) sdk->LoadInterstitial("u");
    RunFor(0.2);
    trace.Clear();
    sdk->ShowInterstitial("u", "p");
    EXPECT_FALSE(engine.paused()) << "not inside the call";
    // Covers the slowest case: the interactive interstitial may be closed at 3 s and the viewer
    // closes it at 3.5 s.
    RunFor(5);
    EXPECT_EQ(Lifecycle(), c.lifecycle);
    EXPECT_EQ(engine.paused(), std::string(c.name) == "silent");
    // The engine outlives each round's SDK, so a pause left by a silent show has to be lifted
    // here, or a following round would start paused.
    sdk.reset();
    while (engine.paused()) engine.UncoverApp();
  }
}
