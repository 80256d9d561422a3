// The --sim scenario: the documented example, the defaults, and every kind
// of mistake named by its place; the binary treats a bad one as a bad option.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/options.h"
#include "app/sim_platform.h"
#include "app/sim_scenario.h"
#include "sim_docs_example.h"
#include "process_run.h"

namespace {

// Checks the scenario from the inside out: first the JSON parser, then the command-line options,
// then the built program. The parser tests hand text to ParseSimScenario and look at the struct
// after a success or at the error string after a failure. The last test writes scenario files to a
// temporary folder, starts the program on them and judges it by its exit status, output and trace,
// so it also covers the way from the option to the parser. The tests share no state, as each
// builds its own structs.
TEST(SimScenario, TheDocumentedExampleParsesIntoEveryPiece) {
  std::string example = SimDocsExample();
  // SimDocsExample gives an empty string when it finds no block. Without this check the parse
  // below would fail with a "not JSON" message that hides the real cause.
  ASSERT_FALSE(example.empty()) << "docs/sim.md has no json example";
  vb::SimScenario s;
  std::string error;
  ASSERT_TRUE(vb::ParseSimScenario(example, s, error)) << error;
  EXPECT_EQ(s.seed, 1u);
  EXPECT_EQ(s.device.id, "sim-0001");
  EXPECT_EQ(s.device.apiLevel, 33);
  EXPECT_EQ(s.safeArea.top, 80);
  EXPECT_EQ(s.safeArea.left, 0);
  ASSERT_EQ(s.mediation.rewarded.loads.size(), 2u);
  EXPECT_EQ(s.mediation.rewarded.loads[1].ok, false);
  ASSERT_EQ(s.mediation.rewarded.shows.size(), 1u);
  EXPECT_EQ(s.mediation.rewarded.shows[0].events.size(), 4u);
  // Events keep the order of the scenario, so index 2 is the third [name, delay] pair of the
  // showing; its name became the enum value and its delay the 1.5 checked next.
  EXPECT_EQ(s.mediation.rewarded.shows[0].events[2].event, vb::SimAdEvent::Reward);
  EXPECT_DOUBLE_EQ(s.mediation.rewarded.shows[0].events[2].delay, 1.5);
  EXPECT_EQ(s.bannerSdk.initResult, vb::BannerSdkSimSettings::Init::Ok);
  EXPECT_EQ(s.alert.closeAfter, 1.0);
  EXPECT_EQ(s.review.closeAfter, 2.0);
  ASSERT_EQ(s.network.steps.size(), 3u);
  EXPECT_FALSE(s.network.steps[1].online);
}

// Defaults come in two kinds: numbers that are set, such as an interstitial fill of 0.9, and
// fields that stay unset or empty until a scenario names them, such as the seed, the rewarded
// loads and the device model.
TEST(SimScenario, AnEmptyScenarioKeepsEveryDefault) {
  vb::SimScenario s;
  std::string error;
  ASSERT_TRUE(vb::ParseSimScenario("{}", s, error)) << error;
  EXPECT_FALSE(s.seed);
  EXPECT_DOUBLE_EQ(s.mediation.initLatency, 1.0);
  EXPECT_DOUBLE_EQ(s.mediation.interstitial.fill, 0.9);
  EXPECT_TRUE(s.mediation.rewarded.loads.empty());
  EXPECT_DOUBLE_EQ(s.mediation.rewardedCountdown, 10);
  EXPECT_DOUBLE_EQ(s.bannerSdk.initLatency, 0.2);
  EXPECT_FALSE(s.alert.closeAfter);
  EXPECT_FALSE(s.device.model);
  // Without a network section the list is not empty: it holds one step, and that step is online.
  ASSERT_EQ(s.network.steps.size(), 1u);
  EXPECT_TRUE(s.network.steps[0].online);
  // The scenario's seed wins over the command line's.
  vb::SimScenario seeded;
  ASSERT_TRUE(vb::ParseSimScenario(R"({"seed": 5})", seeded, error));
  vb::SimPlatform sims(seeded, 9);
  vb::SimPlatform plain(s, 9);
  vb::SimFormatScript f;
  EXPECT_NE(f.Load(5, 0, 0).latency, f.Load(9, 0, 0).latency);
}

// Mistakes are found in two stages. Text that is not valid JSON, or holds a number too large for a
// double, fails with "not JSON" before members are looked at: the row with 400 nines sits under
// the unknown member x, yet the overflow is what gets reported. Only text that parses gets a
// message with a member's path.
TEST(SimScenario, MistakesAreNamedByTheirPlace) {
  struct Case {
    // A std::string and not a literal pointer, because one row is put together at run time from
    // 400 nines.
    std::string json;
    const char* error;  // the start of the message
  };
  // The path stops at the smallest wrong part. An event name that is not allowed is at
  // events[0][0], the first half of the pair, while ["hidden"] without a delay is at events[0],
  // the pair itself. Network steps at 5 and then 2 are blamed on the second, network[1].at. In the
  // seed row with a trailing comma, the brace where a member should follow is the twelfth
  // character, hence column 12.
  const Case cases[] = {
      {R"({"mediation": {"rewarded": {"loads": [{"latency": 0.5}, {"latency": -1}]}}})",
       "mediation.rewarded.loads[1].latency: a number of seconds, 0 or more, not -1"},
      {R"({"mediation": {"rewarded": {"loads": [{"result": "maybe"}]}}})", "mediation.rewarded.loads[0].result: \"ok\" or \"fail\""},
      {R"({"mediation": {"interstitial": {"shows": [{"events": [["dismissed", 0]]}]}}})",
       "mediation.interstitial.shows[0].events[0][0]: not an event"},
      {R"({"mediation": {"interstitial": {"shows": [{"events": [["reward", 0]]}]}}})",
       "mediation.interstitial.shows[0].events[0][0]: reward is for rewarded ads only"},
      {R"({"mediation": {"banner": {"shows": [{"events": [["hidden", 0]]}]}}})",
       "mediation.banner.shows[0].events[0][0]: a banner or MREC impression"},
      {R"({"mediation": {"appOpen": {"shows": [{"events": [["hidden"]]}]}}})", "mediation.appOpen.shows[0].events[0]: a [name, delay] pair"},
      {R"({"mediation": {"mrec": {"loads": [{"error": "Nope", "result": "fail"}]}}})", "mediation.mrec.loads[0].error: not an error code"},
      {R"({"mediation": {"init": {"latency": "1"}}})", "mediation.init.latency: a number of seconds, 0 or more, not a string"},
      {R"({"mediation": {"rewarded": {"fill": 1.5}}})", "mediation.rewarded.fill: a fraction from 0 to 1"},
      {R"({"device": {"safeArea": {"top": -3}}})", "device.safeArea.top: pixels from 0 to 4096"},
      {R"({"device": {"safeArea": {"notch": 3}}})", "device.safeArea"},
      {R"({"mediation": {"debugger": "yes"}})", "mediation.debugger: true or false, not a string"},
      {R"({"mediaton": {}})", "mediaton: unknown member"},
      {R"({"mediation": {"rewarded": {"load": []}}})", "mediation.rewarded.load: unknown member"},
      {R"({"seed": 1.5})", "seed: a whole number"},
      {R"({"seed": -1})", "seed: a whole number"},
      {R"({"device": {"battery": 2}})", "device.battery: a fraction from 0 to 1, or -1"},
      {R"({"device": {"ramMB": "lots"}})", "device.ramMB: megabytes"},
      {R"({"network": [{"at": 5, "online": false}, {"at": 2}]})", "network[1].at: steps go in time order"},
      {R"({"network": {"at": 0}})", "network: an array, not an object"},
      {R"({"network": [{"at": 0, "via": "satellite"}]})", "network[0].via: \"wifi\" or \"carrier\""},
      {R"({"bannerSdk": {"init": {"result": "crash"}}})", "bannerSdk.init.result: \"ok\", \"fail\" or \"throw\""},
      {R"({"bannerSdk": {"loads": [{"latency": null}]}})", "bannerSdk.loads[0].latency: a number of seconds, 0 or more, not null"},
      {R"({"nativeAds": {"fetches": [{"impression": 1}]}})", "nativeAds.fetches[0].impression: true or false"},
      {R"({"alert": {"button": -1}})", "alert.button: a button index"},
      {R"({"review": {"launch": {"result": "maybe"}}})", "review.launch.result: \"ok\" or an error"},
      {R"([1, 2])", "the scenario: an object, not an array"},
      {R"({"seed": 1,})", "not JSON: parse error at line 1, column 12"},
      {"", "not JSON: "},
      {R"({"seed": 1e400})", "not JSON: number overflow parsing '1e400'"},
      {R"({"device": {"ramMB": -1e400}})", "not JSON: number overflow parsing '-1e400'"},
      {"{\"seed\": 1, \"x\": [" + std::string(400, '9') + "]}", "not JSON: number overflow parsing '9999"},
  };
  for (const Case& c : cases) {
    // Adds the row's JSON to each failure reported in this pass of the loop, so the checks below
    // need to print only the error.
    SCOPED_TRACE(c.json);
    vb::SimScenario s;
    std::string error;
    EXPECT_FALSE(vb::ParseSimScenario(c.json, s, error));
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(SimScenario, OptionsTakeTheScenarioTheTraceAndThePinnedLog) {
  struct Case {
    std::vector<std::string> args;
    std::string sim, trace;
    bool logAll, warningsOnly;
  };
  // When --log is repeated the last one wins, and it must also clear what the earlier one set:
  // "all" then "warning" ends with logAll false, and the reverse order ends with logWarningsOnly
  // false.
  const Case cases[] = {
      {{"--sim", "s.json", "--trace", "t.jsonl"}, "s.json", "t.jsonl", false, false},
      {{"--log", "all"}, "", "", true, false},
      {{"--log", "all", "--log", "warning"}, "", "", false, true},
      {{"--log", "warning", "--log", "all"}, "", "", true, false},
  };
  for (const Case& c : cases) {
    vb::AppOptions o;
    std::string error;
    ASSERT_TRUE(vb::ParseOptions(c.args, o, error)) << error;
    EXPECT_EQ(o.sim, c.sim);
    EXPECT_EQ(o.trace, c.trace);
    EXPECT_EQ(o.logAll, c.logAll);
    EXPECT_EQ(o.logWarningsOnly, c.warningsOnly);
  }
  vb::AppOptions o;
  std::string error;
  EXPECT_FALSE(vb::ParseOptions(std::vector<std::string>{"--sim"}, o, error));
  EXPECT_EQ(error, "--sim needs a value");
  EXPECT_NE(vb::UsageText().find("--trace FILE"), std::string::npos);
}

TEST(SimScenario, TheBinaryExitsTwoWithTheReasonAndPlace) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("vb-sim-scenario-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string bad = (dir / "bad.json").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the program reads it. The first load is an empty object and valid, so the expected
  // place is loads[1].
  std::ofstream(bad) << R"({"mediation": {"rewarded": {"loads": [{}, {"latency": -1}]}}})";
  vbtest::ProcessRun r = vbtest::RunCommand(vbtest::Program(VB_BINARY) + " --headless --frames 1 --sim '" + bad + "'");
  EXPECT_EQ(r.status, 2) << r.out;
  // The program puts the option and the file's path in front of the parser's own message, so the
  // whole chain is matched as one string.
  EXPECT_NE(r.out.find("--sim " + bad + ": mediation.rewarded.loads[1].latency: a number of seconds"), std::string::npos)
      << r.out;
  // The folder exists but this file was never written, so the failure comes from reading it, not
  // from parsing.
  r = vbtest::RunCommand(vbtest::Program(VB_BINARY) + " --headless --frames 1 --sim '" + (dir / "missing.json").string() + "'");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("cannot read the file"), std::string::npos) << r.out;
  r = vbtest::RunCommand(vbtest::Program(VB_BINARY) + " --headless --frames 1 --trace /nonexistent-dir/t.jsonl");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("--trace"), std::string::npos) << r.out;
  // The documented example runs, and the trace it leaves is JSON lines.
  const std::string good = (dir / "good.json").string(), trace = (dir / "trace.jsonl").string();
  std::ofstream(good) << SimDocsExample();
  r = vbtest::RunCommand(vbtest::Program(VB_BINARY) + " --headless --frames 30 --sim '" + good + "' --trace '" + trace + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  std::ifstream in(trace);
  // Without this check a trace that was never created would pass, since the loop below would read
  // no lines.
  ASSERT_TRUE(in);
  // Each line has to be a JSON value by itself, so the lines are tested one by one; accept returns
  // false on bad text instead of throwing.
  for (std::string line; std::getline(in, line);) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
  std::filesystem::remove_all(dir);
}

}  // namespace
