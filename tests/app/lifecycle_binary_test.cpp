// The game binary living as a phone app: time in the background shifts the
// session milestones and brings the app-open ad its gate allows, the ads'
// own pauses do not eat the player's next return, and Read policy opens the
// game's privacy page in the (simulated) browser, which pauses the app.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "process_run.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Ads that fill at once, so the timings below are the game's, not the draws'.
constexpr const char* kScenario = R"({"mediation": {"interstitial": {"loads": [{"latency": 0.5, "result": "ok"}]},
                                                  "appOpen": {"loads": [{"latency": 0.5, "result": "ok"}]}}})";

class LifecycleBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vb-lifecycle-bin-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A first run from the title on a fresh data folder, stepped by 0.1 s.
  vbtest::ProcessRun Run(const std::string& script, const std::string& args = "") {
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "sim.json") << kScenario;
    std::ofstream(dir / "s.txt") << script;
    return vbtest::RunCommand(vbtest::Program(VB_BINARY) + " --headless --log all --dt 0.1 --data-dir " +
                              (dir / "data").string() + " --sim " + (dir / "sim.json").string() + " --trace " +
                              (dir / "trace.jsonl").string() + " --script " + (dir / "s.txt").string() + " " + args);
  }
  std::vector<json> Trace() const {
    std::vector<json> out;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string l; std::getline(in, l);) out.push_back(json::parse(l));
    return out;
  }
  static std::string Name(const json& o) { return o.contains("call") ? o["call"] : o["event"]; }
  static std::string Placement(const json& o) { return o["args"].value("placement", ""); }
  // Real time of the first line of that piece and name (and placement), or -1.
  static double TimeOf(const std::vector<json>& t, const std::string& piece, const std::string& name,
                       const std::string& placement = "", double after = -1) {
    for (const json& o : t)
      if (o["piece"] == piece && Name(o) == name && o["t"].get<double>() > after &&
          (placement.empty() || Placement(o) == placement || o["args"].value("name", "") == placement))
        return o["t"];
    return -1;
  }
  fs::path dir;
};

TEST_F(LifecycleBinaryTest, BackgroundDuringPlayShiftsTheSessionMilestonesAndReturnsToAnAppOpenAd) {
  // The first run into the game, then away at 40 s.
  const std::string toPlay =
      "at 3.5 click /Canvas/privacy/agree\nat 9 click /Canvas/avatar/ok\nat 15 click /Canvas/profile/ok\n"
      "at 21 click /Canvas/menuPanel/playBtn\nat 27 click /Canvas/characterPanel/characterParent/back\n"
      "at 39.9 dump\n";
  double base1 = 0, base2 = 0;
  for (int away : {0, 600}) {
    SCOPED_TRACE("background " + std::to_string(away));
    auto r = Run(toPlay + "at 40 background " + std::to_string(away) + "\nat 125 quit\n");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_NE(r.out.find("UI /Canvas/Gameplay/build Button"), std::string::npos) << "in play: " << r.out;
    const std::vector<json> t = Trace();
    const double s1 = TimeOf(t, "analytics", "LogEvent", "Session_1_Minutes");
    const double s2 = TimeOf(t, "analytics", "LogEvent", "Session_2_Minutes");
    ASSERT_GT(s1, 0);
    ASSERT_GT(s2, 0);
    if (away == 0) {
      base1 = s1, base2 = s2;
      continue;
    }
    // The one-second wait running when the app left ends at the return: the shift is the time away, less at most
    // that second, and no wait is caught up.
    EXPECT_NEAR(s1 - base1, away - 0.5, 0.61);
    EXPECT_NEAR(s2 - base2, away - 0.5, 0.61);
    EXPECT_NEAR(s2 - s1, 60, 0.11);
    // The return brings the app-open ad (whatever came before closed long before).
    const double back = TimeOf(t, "app", "Resumed", "", 40 + away - 1);
    ASSERT_GT(back, 0);
    EXPECT_NEAR(TimeOf(t, "mediation", "ShowAppOpenAd", "AppOpenOnResume"), back, 0.01);
  }
}

TEST_F(LifecycleBinaryTest, AReturnAfterAnInterstitialShowsTheAppOpenAdOnceItsCapAllows) {
  // The interstitial is asked at 14 s (the start's app-open ad caps it until about 12 s), shows after its two
  // seconds' pause and is closed by the viewer at about 19.6 s; the cap keeps app-open ads away for 10 s after.
  struct Case {
    int away;
    bool shown;
  } cases[] = {{3, false}, {10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("away " + std::to_string(c.away));
    auto r = Run("at 14 ad interstitial Inter_Setting\nat 22 background " + std::to_string(c.away) + "\nat 40 quit\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<json> t = Trace();
    double closed = -1;
    for (const json& o : t)
      if (o["piece"] == "mediation" && Name(o) == "Hidden" && o["args"]["format"] == "INTER") closed = o["t"];
    ASSERT_GT(closed, 19);
    ASSERT_LT(closed, 22);
    // The interstitial's own resume comes after its close and takes the skip flag with it.
    const double ownResume = TimeOf(t, "app", "Resumed", "", closed);
    ASSERT_GT(ownResume, 0);
    EXPECT_LT(ownResume, 22);
    const double shown = TimeOf(t, "mediation", "ShowAppOpenAd", "AppOpenOnResume", closed);
    if (c.shown) {
      EXPECT_NEAR(shown, 22 + c.away, 0.11);
    } else {
      EXPECT_LT(shown, 0);
      EXPECT_NE(r.out.find("----- Not Showing App Open Ad due to Time Capping. ------"), std::string::npos);
    }
  }
}

TEST_F(LifecycleBinaryTest, ReadPolicyOpensTheGamesPrivacyPageAndTheBrowserPausesTheApp) {
  // The privacy notice is the first screen of a first run; the browser's reader comes back after 5 s,
  // long after the start's app-open ad stopped capping the next one.
  auto r = Run("at 20 click /Canvas/privacy/visitPolicy\nat 30 quit\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string opened = "Open URL: file://";
  const size_t at = r.out.find(opened);
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string url = r.out.substr(at + opened.size() - 7, r.out.find('\n', at) - at - opened.size() + 7);
  EXPECT_EQ(url, "file://" + fs::weakly_canonical(fs::path(VB_ASSET_DIR) / ".." / "docs" / "privacy.html").string());
  EXPECT_TRUE(fs::exists(url.substr(7)));
  const std::vector<json> t = Trace();
  const double open = TimeOf(t, "browser", "OpenURL");
  ASSERT_GT(open, 19.9);
  const double paused = TimeOf(t, "app", "Paused", "", open - 0.01);
  const double resumed = TimeOf(t, "app", "Resumed", "", paused);
  EXPECT_NEAR(paused, open + 0.1, 0.11);
  EXPECT_NEAR(resumed, open + 5, 0.11);
  EXPECT_NEAR(TimeOf(t, "browser", "Returned"), resumed, 0.01);
  EXPECT_LT(TimeOf(t, "mediation", "ShowAppOpenAd", "AppOpenOnResume", open), 0) << "no app-open ad over the page's return";
}

}  // namespace
