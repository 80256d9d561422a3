// The analytics report over a small sink: written by the sink itself (so the
// two agree on the format), rotated once, with broken lines among the events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine_fixture.h"
#include "platform/services/analytics_sink.h"
#include "tools/tool_run.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

class AnalyticsReportTest : public EngineTest {
 protected:
  void SetUp() override {
    dir = vbtest::ScratchDir("analytics-report");
    // The sink writes into this folder and the report tool is pointed at the same one.
    engine.dataDir = dir.string();
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(AnalyticsReportTest, SummarisesSessionsMilestonesAndAdRevenue) {
  AnalyticsSink& sink = AnalyticsSink::Of(engine);
  sink.maxFileBytes = 1200;  // the first session ends up in the rotated file
  sink.set_session("run-1");
  // The game's six parameters: no placement among them.
  auto impression = [&](const char* format, double value) {
    sink.LogEvent("ad_impression", {{"ad_platform", "AppLovin"},
                                    {"ad_source", "sim"},
                                    {"ad_unit_name", "unit"},
                                    {"ad_format", format},
                                    {"value", value},
                                    {"currency", "USD"}});
  };
  sink.LogEvent("Session_1_Minutes");
  impression("INTER", 0.01);
  sink.LogEvent("Ads_Analysis", {{"1.0", "ad_interstitial"}});  // its parameter is dropped: a bad name
  sink.LogEvent("Ads_Analysis", {{"v1_0", "ad_interstitial"}});
  clock.Advance(120);
  sink.LogEvent("Session_2_Minutes");
  sink.Flush();
  sink.set_session("run-2");
  sink.LogEvent("Session_1_Minutes");
  impression("INTER", 0.02);
  impression("REWARDED", 0.25);
  impression("BANNER", 0.001);
  sink.LogEvent("Ads_Analysis", {{"v1_0", "ad_rewarded"}});
  clock.Advance(30);
  sink.LogEvent("Session_10_Minutes_later");  // not a milestone
  sink.Flush();
  ASSERT_TRUE(fs::exists(dir / "analytics.jsonl.1"));
  {
    std::ofstream out(dir / "analytics.jsonl", std::ios::app);
    out << "not json\n"
        << "{\"t\": 1, \"session\": \"run-3\", \"params\": {}}\n"                 // no name
        << "{\"t\": \"x\", \"session\": \"run-3\", \"name\": \"a\", \"params\": {}}\n"  // t not a number
        << "[1, 2]\n"
        << "{\"t\": 1e400, \"session\": \"run-3\", \"name\": \"a\", \"params\": {}}\n"  // no double holds t
        << "\n"
        << "{\"t\": 1767225750.5, \"session\": \"run-2\", \"name\": \"ad_impr";  // cut by a crash
  }
  sink.LogEvent("Ads_Analysis", {{"v1_0", "ad_banner"}});  // the run after the crash: its own line
  sink.Flush();

  vbtest::ToolRun r = vbtest::RunTool(VB_ANALYTICS_REPORT, "'" + dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "analytics report: 2 files, 12 events, 6 bad lines skipped\n"
            "sessions: 2\n"
            "  run-1: 5 events over 120.0 s\n"
            "  run-2: 7 events over 30.0 s\n"
            "milestones reached (sessions):\n"
            "  Session_1_Minutes: 2\n"
            "  Session_2_Minutes: 1\n"
            "ad impressions and revenue by format:\n"
            "  BANNER: 1, 0.001000 USD\n"
            "  INTER: 2, 0.030000 USD\n"
            "  REWARDED: 1, 0.250000 USD\n"
            "  total: 4, 0.281000 USD\n"
            "ad kinds shown (Ads_Analysis):\n"
            "  ad_banner: 1\n"
            "  ad_interstitial: 1\n"
            "  ad_rewarded: 1\n");
}

TEST_F(AnalyticsReportTest, NoFileIsAClearFailure) {
  // A path that is not a folder is taken as the file itself. Neither it nor its ".1" opens, so the
  // file count stays 0 and the status is 1.
  vbtest::ToolRun r = vbtest::RunTool(VB_ANALYTICS_REPORT, "'" + (dir / "nothing").string() + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("no analytics file at"), std::string::npos) << r.out;
  // Two arguments are bad usage, reported before any file is looked for.
  EXPECT_EQ(vbtest::RunTool(VB_ANALYTICS_REPORT, "a b").status, 2);
}

}  // namespace
}  // namespace vb
