// The soak: its drawn scenarios, its checks on faults made by hand, exact
// replays, kill runs, and the short monkey runs every ./check makes (twelve
// cases, so ctest spreads them over its jobs).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "ads/AdController.h"
#include "ads/MyAdsManager.h"
#include "app/sim_scenario.h"
#include "app/soak/soak_checks.h"
#include "app/soak/soak_run.h"
#include "app/soak/soak_scenario.h"
#include "engine_fixture.h"
#include "platform/dialogs/sim_dialogs.h"
#include "platform/engine/log.h"
#include "platform/engine/sim_events.h"
#include "platform/engine/trace.h"

using namespace vb;

namespace {

std::string Report(const SoakRunResult& r) {
  std::string s;
  for (const SoakFailure& f : r.failures) s += FormatSoakFailure(r, f) + "\n";
  return s;
}

// One folder per process, as suites of other builds may run at the same
// time; runs that pass leave it empty, and it goes with the process.
const std::string& WorkDir() {
  static const struct Dir {
    std::string path = testing::TempDir() + "vb-soak-test-" + std::to_string(getpid());
    ~Dir() {
      std::error_code ec;
      std::filesystem::remove(path, ec);
    }
  } dir;
  return dir.path;
}

SoakRunConfig Config(uint32_t seed, double minutes) {
  SoakRunConfig c;
  c.seed = seed;
  c.minutes = minutes;
  c.workDir = WorkDir();
  return c;
}

}  // namespace

TEST(SoakScenarioTest, EverySeedDrawsAScenarioThePublicParserTakesAndTheSameOneTwice) {
  int rewardedOrders = 0, offline = 0, silent = 0;
  for (uint32_t seed = 0; seed < 300; ++seed) {
    nlohmann::json doc = DrawSoakScenario(seed, 3);
    SimScenario s;
    std::string error;
    ASSERT_TRUE(ParseSimScenario(doc.dump(), s, error)) << "seed " << seed << ": " << error;
    EXPECT_EQ(doc, DrawSoakScenario(seed, 3));
    const std::string text = doc.dump();
    rewardedOrders += text.find("\"reward\"") != std::string::npos;
    offline += text.find("\"online\":false") != std::string::npos;
    silent += text.find("{\"events\":[]}") != std::string::npos;
  }
  // The seeds reach the cases the soak is for.
  EXPECT_GT(rewardedOrders, 50);
  EXPECT_GT(offline, 50);
  EXPECT_GT(silent, 3);
}

// Each fault made by hand is caught and named with its frame.
class SoakChecksTest : public EngineTest {
 protected:
  void SetUp() override { engine.Service<SimEvents>(); }
};

TEST_F(SoakChecksTest, FaultsMadeByHandAreNamed) {
  struct Case {
    const char* invariant;
    std::function<void(Engine&, SimDialogs&)> fault;
  };
  const Case cases[] = {
      {"never two alerts at once",
       [](Engine&, SimDialogs& d) {
         d.ShowAlert("a", "first");
         d.ShowAlert("b", "second");
       }},
      {"no error-level log line", [](Engine&, SimDialogs&) { Debug::LogError("something broke"); }},
      {"one reward per earned showing", [](Engine&, SimDialogs&) { MyAdsManager::RewardGranted("Get_Avatars"); }},
      {"time scale back to 1", [](Engine& e, SimDialogs&) { e.set_timeScale(0); }},
      // A pause with nothing up: a cover left behind by a closed ad or dialog.
      {"the app is paused exactly while ads and dialogs are up", [](Engine& e, SimDialogs&) { e.CoverApp(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.invariant);
    SimDialogs dialogs;
    NativeDialogs::SetCurrent(&dialogs);
    {
      SoakChecks checks(engine, "", {"expected trouble"});
      checks.SetScreensUp([] { return 0; });
      Debug::LogError("expected trouble: the scenario asked for it");
      engine.Step();
      checks.AfterFrame(false);
      const int64_t at = engine.frameCount() + 1;
      c.fault(engine, dialogs);
      for (int i = 0; i < 90; ++i) {
        engine.Step();
        checks.AfterFrame(false);
      }
      int named = 0;
      for (const SoakFailure& f : checks.failures())
        if (f.invariant == c.invariant) {
          ++named;
          EXPECT_GE(f.frame, at - 1) << "the frame it was made in or the next";
        }
      EXPECT_EQ(named, 1) << "named, and a lasting fault only once";
    }
    NativeDialogs::SetCurrent(nullptr);
    engine.set_timeScale(1);
    while (engine.covers() > 0) engine.UncoverApp();
  }
}

TEST_F(SoakChecksTest, APausedAppOrAnOpenAlertHoldsTheTimeScaleCheck) {
  SimDialogs dialogs;
  NativeDialogs::SetCurrent(&dialogs);
  {
    SoakChecks checks(engine, "", {});
    engine.set_timeScale(0);
    for (int i = 0; i < 120; ++i) {
      engine.Step();
      checks.AfterFrame(true);
    }
    dialogs.ShowAlert("Try Later", "Ad is Not Available right now.");
    for (int i = 0; i < 120; ++i) {
      engine.Step();
      checks.AfterFrame(false);
    }
    EXPECT_TRUE(checks.failures().empty()) << checks.failures()[0].invariant;
  }
  NativeDialogs::SetCurrent(nullptr);
  engine.set_timeScale(1);
}

TEST(SoakRunTest, ASeedReplaysExactly) {
  SoakRunConfig c = Config(7, 1);
  SoakRunResult a = RunSoakSeed(c), b = RunSoakSeed(c);
  EXPECT_EQ(a.frames, SoakFrames(c));
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.actions, b.actions);
  EXPECT_EQ(a.shows, b.shows);
  EXPECT_EQ(a.rewards, b.rewards);
  EXPECT_EQ(Report(a), Report(b));
  EXPECT_GT(a.actions, 100);
}

TEST(SoakRunTest, AKillRunLosesNothingSaved) {
  for (uint32_t seed : {3u, 6u, 9u}) {
    SoakRunConfig c = Config(seed, 1);
    c.killAtFrame = SoakKillFrame(c);
    ASSERT_GE(c.killAtFrame, 1);
    SoakRunResult r = RunSoakSeed(c);
    EXPECT_TRUE(r.killed);
    EXPECT_TRUE(r.failures.empty()) << Report(r);
  }
}

// Twelve cases of 25 seeded runs of two minutes each (a third of the seeds with a kill run too); the
// sanitizer build, ten times slower, looks for memory faults in a few of them.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRunsPerCase = 3;
#else
constexpr int kRunsPerCase = 25;
#endif
class SoakShortRunTest : public testing::TestWithParam<int> {};

TEST_P(SoakShortRunTest, MonkeyRunsFindNothing) {
  std::vector<SoakRunConfig> runs;
  for (int i = 0; i < kRunsPerCase; ++i) {
    SoakRunConfig c = Config(static_cast<uint32_t>(100000 + GetParam() * 25 + i), 2);
    runs.push_back(c);
    if ((c.killAtFrame = SoakKillFrame(c)) >= 0) runs.push_back(c);
  }
  for (const SoakRunResult& r : RunSoakSeeds(runs, 1)) {
    EXPECT_TRUE(r.failures.empty()) << Report(r);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakShortRunTest, testing::Range(0, 12));

// Which showings earn: the reward notice before the first close, or, for a show the controller gave up on
// (a long video), before the next video starts; a notice after the close earns nothing.
TEST_F(SoakChecksTest, EarnedShowingsByTheirEventOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;  // "event X", "timeout", "show" (the next video), "grant"
    bool fault;
  };
  // One frame per step; a reward runs in the frame of the close that decides it.
  const Case cases[] = {
      {"reward then hidden, granted", {"event ReceivedReward", "event Hidden+grant"}, false},
      {"hidden then reward, granted", {"event Hidden+grant", "event ReceivedReward"}, true},
      {"hidden then reward, none", {"event Hidden", "event ReceivedReward"}, false},
      {"reward, a timed-out show, its late close granted", {"event ReceivedReward", "timeout", "event Hidden+grant"},
       false},
      {"a timed-out show, reward, its late close granted", {"timeout", "event ReceivedReward", "event Hidden+grant"},
       false},
      {"reward, a timed-out show, the next video granted", {"event ReceivedReward", "timeout", "show+grant"}, false},
      {"reward then a timed-out show, granted at the timeout", {"event ReceivedReward", "timeout+grant"}, true},
      {"a timed-out show without a reward, the next video granted", {"timeout", "show+grant"}, true},
      {"reward then hidden twice, granted once", {"event ReceivedReward", "event Hidden+grant", "event Hidden"}, false},
      {"reward then hidden, none", {"event ReceivedReward", "event Hidden"}, true},
      {"display failed, granted", {"event DisplayFailed+grant"}, true},
  };
  TracePiece mediation("mediation");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoakChecks checks(engine, "", {});
    mediation.Call("ShowRewardedAd", {{"unit", "u"}, {"placement", "Get_Avatars"}});
    engine.Step();
    checks.AfterFrame(false);
    for (const std::string& step : c.steps) {
      std::stringstream parts(step);
      for (std::string s; std::getline(parts, s, '+');) {
        if (s.rfind("event ", 0) == 0) mediation.Event(s.substr(6), {{"format", "REWARDED"}, {"unit", "u"}});
        if (s == "timeout") Debug::LogWarning("-------- Rewarded ad show timed out --------");
        if (s == "show") mediation.Call("ShowRewardedAd", {{"unit", "u"}, {"placement", "Get_Avatars"}});
        if (s == "grant") MyAdsManager::RewardGranted("Get_Avatars");
      }
      engine.Step();
      checks.AfterFrame(false);
    }
    bool fault = false;
    for (const SoakFailure& f : checks.failures()) fault = fault || f.invariant == "one reward per earned showing";
    EXPECT_EQ(fault, c.fault);
  }
}

// The app-open check holds the game to the skip flag and no more: the return
// right after an interstitial or rewarded close, or after an app-open ad the
// gate showed, shows none; a later one may, however soon (a rewarded ad sets
// no cap). Seed 1010524 once failed the older, stricter check: a rewarded
// close, two returns within a second, the second showing the app-open ad.
TEST_F(SoakChecksTest, AppOpenAdsOnlyOnReturnsTheSkipFlagLeavesFree) {
  struct Case {
    const char* name;
    // "close FORMAT", "failed APPOPEN", "return", "show" (an app-open on resume), "load" (an app-open ad loads
    // while the start's offer is pending on the first scene: the gate runs)
    std::vector<std::string> steps;
    bool fault;
  };
  const Case cases[] = {
      {"the rewarded ad's own return shows one", {"close REWARDED", "return+show"}, true},
      {"the interstitial's own return shows one", {"close INTER", "return+show"}, true},
      {"the return after an app-open ad shows another", {"show", "close APPOPEN", "return+show"}, true},
      {"seed 1010524: the second return after a rewarded ad", {"close REWARDED", "return", "return+show"}, false},
      {"a return with nothing closed", {"return+show"}, false},
      {"a display failure clears the flag", {"show", "failed APPOPEN", "return+show"}, false},
      {"the start's offer takes the flag", {"close REWARDED", "load", "return+show"}, false},
  };
  engine.AddScene(0, "First", [](Engine&) {});
  engine.LoadScene(0);
  engine.ApplyPendingSceneLoad();
  AdController* controller = GameObject::Create("Ads")->AddComponent<AdController>();
  TracePiece mediation("mediation"), app("app");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller->showMaxOpenAdOnSplashSecondTime = true;
    SoakChecks checks(engine, "", {});
    engine.Step();
    checks.AfterFrame(false);
    for (const std::string& step : c.steps) {
      std::stringstream parts(step);
      for (std::string s; std::getline(parts, s, '+');) {
        if (s.rfind("close ", 0) == 0) mediation.Event("Hidden", {{"format", s.substr(6)}, {"unit", "u"}});
        if (s == "failed APPOPEN") mediation.Event("DisplayFailed", {{"format", "APPOPEN"}, {"unit", "u"}});
        if (s == "return") app.Event("Resumed", {{"background", false}, {"covers", 0}});
        if (s == "show") mediation.Call("ShowAppOpenAd", {{"unit", "u"}, {"placement", "AppOpenOnResume"}});
        if (s == "load") mediation.Event("Loaded", {{"format", "APPOPEN"}, {"unit", "u"}});
      }
      engine.Step();
      checks.AfterFrame(false);
    }
    bool fault = false;
    for (const SoakFailure& f : checks.failures())
      fault = fault || f.invariant == "no app-open ad on the return right after a full-screen ad";
    EXPECT_EQ(fault, c.fault);
  }
}

TEST(SoakRunTest, Seed1010524PlaysClean) {
  SoakRunResult r = RunSoakSeed(Config(1010524, 5));
  EXPECT_TRUE(r.failures.empty()) << Report(r);
}
