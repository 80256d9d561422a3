// The analytics sink: the line format, the usual limits, batches by count,
// time, pause and quit, the size cap with one rotated file, and a folder
// that cannot be written.
#include "platform/services/analytics_sink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine_fixture.h"
#include "full_disk.h"
#include "platform/engine/log.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

// A file that does not exist gives an empty list, so callers need no separate check. A last line
// without a newline still counts as a line, which the torn-line test relies on.
std::vector<std::string> ReadLines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Gives each test its own folder, named after the process and the test, and points the engine's
// data folder there before the sink is first used. Events go in through sink() and are read back
// from disk with Lines(), which sees the current file but not the rotated one.
class AnalyticsSinkTest : public EngineTest {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vb-sink-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left, since old lines would
    // upset the counts.
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine.dataDir = dir.string();
    sink().set_session("s1");
  }
  void TearDown() override { fs::remove_all(dir); }
  AnalyticsSink& sink() { return AnalyticsSink::Of(engine); }
  std::vector<std::string> Lines() { return ReadLines(dir / "analytics.jsonl"); }

  fs::path dir;
};

TEST_F(AnalyticsSinkTest, OneEventALineInTheGivenOrder) {
  clock.Advance(12.25);
  // The note holds a quote, a newline and a byte that is not valid UTF-8. The first two are
  // escaped, and the bad byte is replaced by U+FFFD, written as EF BF BD, so the line stays valid
  // JSON.
  ASSERT_TRUE(sink().LogEvent("ad_impression", {{"ad_platform", "AppLovin"},
                                                 {"value", 0.0125},
                                                 {"count", 3},
                                                 {"first", true},
                                                 {"note", "say \"hi\"\n\xff"}}));
  ASSERT_TRUE(sink().LogEvent("Session_5_Minutes"));
  ASSERT_TRUE(sink().Flush());
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "{\"t\": 1767225612.250, \"session\": \"s1\", \"name\": \"ad_impression\", \"params\": "
            "{\"ad_platform\": \"AppLovin\", \"value\": 0.0125, \"count\": 3, \"first\": true, "
            "\"note\": \"say \\\"hi\\\"\\n\xEF\xBF\xBD\"}}");
  EXPECT_EQ(lines[1], "{\"t\": 1767225612.250, \"session\": \"s1\", \"name\": \"Session_5_Minutes\", \"params\": {}}");
  // With exceptions turned off, a failed parse returns a discarded value, so the check can print
  // the offending line.
  for (const std::string& l : lines) EXPECT_FALSE(nlohmann::json::parse(l, nullptr, false).is_discarded()) << l;
}

TEST_F(AnalyticsSinkTest, LimitsDropTheEventOrTheParameterWithOneWarningEach) {
  std::vector<AnalyticsParam> many;
  // Two more than the limit of 25: p0 to p24 are kept, p25 and p26 are dropped with one warning
  // each.
  for (int i = 0; i < 27; ++i) many.emplace_back("p" + std::to_string(i), i);
  // A bad event name drops the whole event, while a bad parameter drops only itself. The row of
  // bad parameter names has five, of which four fail, so the event is written with "ok" and four
  // warnings.
  struct Case {
    std::string what, name;
    std::vector<AnalyticsParam> params;
    bool kept;
    std::vector<std::string> keys;  // the parameters written
    int warnings;
  } cases[] = {
      {"plain", "level_up", {{"a", 1}}, true, {"a"}, 0},
      {"40 characters", std::string(40, 'n'), {}, true, {}, 0},
      {"41 characters", std::string(41, 'n'), {}, false, {}, 1},
      {"empty name", "", {}, false, {}, 1},
      {"starts with a digit", "5_minutes", {}, false, {}, 1},
      {"starts with an underscore", "_x", {}, false, {}, 1},
      {"a dash", "rate-us", {}, false, {}, 1},
      {"a space", "rate us", {}, false, {}, 1},
      {"a letter beyond ASCII", "caf\xC3\xA9", {}, false, {}, 1},
      {"bad parameter names", "ev", {{"ok", 1}, {"1st", 1}, {"", 1}, {"a.b", 1}, {std::string(41, 'p'), 1}},
       true, {"ok"}, 4},
      {"100 characters kept", "ev", {{"s", std::string(100, 'x')}}, true, {"s"}, 0},
      {"100 accented characters kept", "ev", {{"s", [] {
         // Each of these letters takes two bytes, so the value is 200 bytes long but 100
         // characters. The limit counts characters.
         std::string s;
         for (int i = 0; i < 100; ++i) s += "\xC3\xA9";
         return s;
       }()}}, true, {"s"}, 0},
      {"101 characters dropped", "ev", {{"s", std::string(101, 'x')}, {"n", 2.5}}, true, {"n"}, 1},
      {"not finite", "ev", {{"nan", std::nan("")}, {"inf", HUGE_VAL}, {"ok", 1.5}}, true, {"ok"}, 2},
      {"named twice", "ev", {{"a", 1}, {"a", 2}}, true, {"a"}, 1},
      {"27 parameters", "ev", many, true, {}, 2},
  };
  for (const Case& c : cases) {
    LogCapture cap;
    // Starts each case without a file, so the only line found belongs to this case, and a dropped
    // event shows as no line at all.
    fs::remove(dir / "analytics.jsonl");
    EXPECT_EQ(sink().LogEvent(c.name, c.params), c.kept) << c.what;
    sink().Flush();
    int warnings = 0;
    for (const LogLine& l : cap.Lines()) warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, c.warnings) << c.what;
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), c.kept ? 1u : 0u) << c.what;
    if (!c.kept) continue;
    // The ordered variant keeps the keys as written. The plain one would sort them, and the
    // comparison with the expected list would say nothing about order.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(lines[0]);
    std::vector<std::string> keys;
    for (auto& [k, v] : j["params"].items()) keys.push_back(k);
    // This row leaves its expected keys empty and is checked here by count and by the last key
    // kept.
    if (c.what == "27 parameters") {
      ASSERT_EQ(keys.size(), 25u);
      EXPECT_EQ(keys.back(), "p24");
    } else {
      EXPECT_EQ(keys, c.keys) << c.what;
    }
    if (c.what == "named twice") {
      // When a name comes twice the first value stays and the second is dropped with a warning.
      EXPECT_EQ(j["params"]["a"], 1);
    }
  }
}

TEST_F(AnalyticsSinkTest, WrittenInBatchesByCountAndByRealTime) {
  sink().batchEvents = 3;
  sink().batchSeconds = 10;
  sink().LogEvent("a");
  sink().LogEvent("b");
  EXPECT_FALSE(fs::exists(dir / "analytics.jsonl"));
  // The third event reaches the batch size and is written inside LogEvent itself, with no step or
  // flush.
  sink().LogEvent("c");
  EXPECT_EQ(Lines().size(), 3u);

  // One event waits until ten seconds of real time have passed, time scale 0 or not.
  engine.set_timeScale(0);
  sink().LogEvent("d");
  engine.Run(590);  // 9.83 s
  EXPECT_EQ(Lines().size(), 3u);
  // Takes the total to 610 frames, about 10.17 s, so the limit is crossed during these frames.
  engine.Run(20);
  EXPECT_EQ(Lines().size(), 4u);
  EXPECT_EQ(sink().pendingCount(), 0u);
}

TEST_F(AnalyticsSinkTest, WrittenOnPauseOnQuitAndWhenTheEngineGoes) {
  // Pause and quit reach the sink through this behaviour, so it needs a place in the scene. The
  // step lets it start before the first pause.
  GameObject::Create("services")->AddComponent<AnalyticsSinkFlusher>();
  engine.Step();
  sink().LogEvent("before_pause");
  // The app is already running, so this is no change and must not write anything.
  engine.SetPaused(false);
  EXPECT_FALSE(fs::exists(dir / "analytics.jsonl"));
  engine.SetPaused(true);
  EXPECT_EQ(Lines().size(), 1u);
  engine.SetPaused(false);
  sink().LogEvent("before_quit");
  engine.Shutdown();
  EXPECT_EQ(Lines().size(), 2u);

  {
    // This engine has no flusher and never steps, so only its destruction can write the event. The
    // clock is declared first so that it outlives the engine using it.
    ManualClock clock2;
    Engine other(&clock2);
    other.dataDir = dir.string();
    AnalyticsSink::Of(other).LogEvent("last_words");
  }
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find("\"last_words\""), std::string::npos);
}

// Each line takes 74 bytes with its newline, so five fit in 400 (370) and a sixth would make 444.
// Forty events therefore fill eight files in turn, of which the last two remain: 130 to 134 in the
// rotated file and 135 to 139 in the current one.
TEST_F(AnalyticsSinkTest, CappedWithOneRotatedFileKeepingTheNewestEvents) {
  sink().maxFileBytes = 400;
  sink().batchEvents = 7;
  // Numbering from 100 keeps all names, and so all lines, the same length. Five full batches write
  // 35 events and the Flush below writes the other five.
  for (int i = 0; i < 40; ++i) sink().LogEvent("event_" + std::to_string(100 + i));
  sink().Flush();
  std::vector<std::string> older = ReadLines(dir / "analytics.jsonl.1"), newer = Lines();
  EXPECT_FALSE(fs::exists(dir / "analytics.jsonl.2"));
  EXPECT_LE(fs::file_size(dir / "analytics.jsonl.1"), 400u);
  EXPECT_LE(fs::file_size(dir / "analytics.jsonl"), 400u);
  ASSERT_FALSE(older.empty());
  ASSERT_FALSE(newer.empty());
  // Together they are the newest events, in order, with nothing lost at the seam.
  std::vector<std::string> all = older;
  all.insert(all.end(), newer.begin(), newer.end());
  // The last event is 139, so the first one still on disk follows from the number of lines: with
  // ten lines it is 130.
  int first = 140 - static_cast<int>(all.size());
  for (size_t i = 0; i < all.size(); ++i)
    EXPECT_NE(all[i].find("\"event_" + std::to_string(first + static_cast<int>(i)) + "\""), std::string::npos)
        << all[i];
  // The old file moved aside only when the next line would not fit.
  EXPECT_GT(fs::file_size(dir / "analytics.jsonl.1") + older[0].size() + 1, 400u);
}

// A line cut short (a kill mid-write, a full disk) is ended before the next flush appends, so the
// events after it are whole lines of their own.
TEST_F(AnalyticsSinkTest, ATornLastLineIsEndedBeforeTheNextEvents) {
  auto parses = [](const std::string& l) { return !nlohmann::json::parse(l, nullptr, false).is_discarded(); };
  // The temporary stream is closed at the end of this statement, so the partial line, without a
  // newline, is on disk before the sink appends.
  std::ofstream(dir / "analytics.jsonl", std::ios::binary) << "{\"t\": 1, \"session\": \"s0\", \"name\": \"ad_impr";
  sink().LogEvent("after_kill");
  ASSERT_TRUE(sink().Flush());
  std::vector<std::string> lines = Lines();
  // The torn text is kept as a broken line of its own, not removed or repaired. A reader of this
  // file has to skip lines that do not parse.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FALSE(parses(lines[0]));
  EXPECT_TRUE(parses(lines[1])) << lines[1];

  {
    LogCapture cap;
    // The line for "fits" takes 69 bytes with its newline, which leaves 31 of the 100, so the line
    // for "cut" breaks off partway.
    FullDisk full(fs::file_size(dir / "analytics.jsonl") + 100);  // room for a line and a bit
    for (const char* name : {"fits", "cut", "lost"}) sink().LogEvent(name);
    EXPECT_FALSE(sink().Flush());
    // Three events were waiting, but the failed flush gives one warning, not one for each event.
    ASSERT_EQ(cap.Lines().size(), 1u);
    EXPECT_EQ(cap.Lines()[0].text.rfind("Analytics: cannot write", 0), 0u) << cap.Lines()[0].text;
  }
  sink().LogEvent("after_full");
  ASSERT_TRUE(sink().Flush());
  lines = Lines();
  // The torn line, after_kill, fits, the cut line and after_full. "lost" is missing because a
  // failed flush drops its events and does not try them again.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[2].find("\"fits\""), std::string::npos);
  EXPECT_TRUE(parses(lines[2]));
  EXPECT_FALSE(parses(lines[3])) << "cut where the disk was full";
  EXPECT_NE(lines[4].find("\"after_full\""), std::string::npos);
  EXPECT_TRUE(parses(lines[4])) << lines[4];
}

TEST_F(AnalyticsSinkTest, AnUnwritableFolderIsOneWarningAndTheGameGoesOn) {
  std::ofstream(dir / "a_file") << "x";
  // The parent of this folder is a regular file, so the folder cannot be created whatever rights
  // the test runs with.
  sink().set_folder((dir / "a_file" / "sub").string());
  LogCapture cap;
  for (int i = 0; i < 3; ++i) {
    // True means the event passed the limits and was accepted. Whether it reaches the disk is told
    // only by Flush.
    EXPECT_TRUE(sink().LogEvent("tap"));
    EXPECT_FALSE(sink().Flush());
  }
  engine.Run(10);
  ASSERT_EQ(cap.Lines().size(), 1u);
  EXPECT_EQ(cap.Lines()[0].level, LogLevel::Warning);
  EXPECT_NE(cap.Lines()[0].text.find("Analytics: cannot write"), std::string::npos) << cap.Lines()[0].text;
  // Events that could not be written are let go, so a folder that stays unwritable does not make
  // the queue grow.
  EXPECT_EQ(sink().pendingCount(), 0u);
}

}  // namespace
}  // namespace vb
