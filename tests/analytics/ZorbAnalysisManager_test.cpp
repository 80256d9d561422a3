/*
 * Checks how ZorbAnalysisManager::FetchValue turns the text of a remote config key into a typed
 * value. Each test activates some key texts, reads them with a default, and compares both the
 * result and the line logged. A usable value gives an info line that shows it, while a missing,
 * malformed or unsupported one gives the default and a line saying why. RunRows applies this to
 * tables of bool, int32_t, string and list values. The active config is static, so the fixture
 * clears it after each test.
 */
#include "analytics/ZorbAnalysisManager.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"

using vb::LogCapture;
using vb::LogLevel;
using vb::RemoteConfig;
using Strings = std::vector<std::string>;

namespace {

class FetchValueTest : public ::testing::Test {
 protected:
  void TearDown() override { RemoteConfig::Clear(); }

  // The missing space before the quoted value is part of the logged text and has to stay for the
  // comparison to hold.
  static std::string Found(const std::string& key, const std::string& shown) {
    return "Remote Config key '" + key + "' found its value'" + shown + "'.";
  }
  // Every warning that names the key.
  static int WarningsNaming(const LogCapture& cap, const std::string& key) {
    int n = 0;
    for (const auto& l : cap.Lines())
      n += l.level == LogLevel::Warning && l.text.find("'" + key + "'") != std::string::npos;
    return n;
  }
};

// One row: the remote text, the default, what the read gives, and the value
// the "found" line shows (empty: the value is refused, a warning instead).
template <class T>
struct Row {
  std::string text;
  T def;
  T want;
  // Can differ from both text and want: the text 1e6 is shown as 1000000, and 90.7 is shown in
  // full although the read gives 90.
  std::string shown;
};

// Each row gets its own capture, so the demand for exactly one line holds for that read alone. The
// type is passed explicitly, so the row decides which conversion runs, not the default's literal.
template <class T>
void RunRows(const std::vector<Row<T>>& rows) {
  for (const auto& r : rows) {
    SCOPED_TRACE("remote '" + r.text + "'");
    RemoteConfig::Activate({{"k", r.text}});
    LogCapture cap;
    EXPECT_EQ(ZorbAnalysisManager::FetchValue<T>("k", r.def), r.want);
    // Fatal on purpose, because the checks below index the first line.
    ASSERT_EQ(cap.Lines().size(), 1u);
    if (r.shown.empty()) {
      EXPECT_EQ(cap.Lines()[0].level, LogLevel::Warning);
      EXPECT_NE(cap.Lines()[0].text.find("Remote Config key 'k'"), std::string::npos) << cap.Lines()[0].text;
    } else {
      EXPECT_EQ(cap.Lines()[0].level, LogLevel::Info);
      EXPECT_EQ(cap.Lines()[0].text, "Remote Config key 'k' found its value'" + r.shown + "'.");
    }
  }
}

}  // namespace

TEST_F(FetchValueTest, AnAbsentKeyGivesTheDefaultAndSaysSo) {
  RemoteConfig::Activate({{"other", "1"}});
  LogCapture cap;
  EXPECT_EQ(ZorbAnalysisManager::FetchValue("Rate_us_popup", 60), 60);
  EXPECT_TRUE(ZorbAnalysisManager::FetchValue("Use_AppOpen_Ad", true));
  EXPECT_EQ(ZorbAnalysisManager::FetchValue("deviceIds", Strings{"x"}), Strings{"x"});
  EXPECT_EQ(cap.Texts(), (Strings{"Remote Config key 'Rate_us_popup' not found.",
                                  "Remote Config key 'Use_AppOpen_Ad' not found.",
                                  "Remote Config key 'deviceIds' not found."}));
}

TEST_F(FetchValueTest, Booleans) {
  // The word maybe is tried with both defaults, which shows that a refused text gives the default
  // and not a fixed false. Numbers other than those for true and false, such as 2, are refused
  // too.
  RunRows<bool>({
      {"true", false, true, "True"},
      {"0", true, false, "False"},
      {"YES", false, true, "True"},
      {"", true, false, "False"},  // the empty text is false by the convention
      {"maybe", true, true, ""},
      {"maybe", false, false, ""},
      {"NaN", true, true, ""},
      {"2", false, false, ""},
  });
}

TEST_F(FetchValueTest, IntegersTruncateTowardZeroAndRefuseWhatDoesNotFit) {
  // The range applies after truncation: 2147483647.9 becomes 2147483647 and fits, while 2147483648
  // is one too many and gives the default 7. The lowest value is written as a subtraction because
  // 2147483648 without its sign is not an int literal.
  RunRows<int32_t>({
      {"90.7", 60, 90, "90.7"},  // the line shows the number as read
      {"-5.9", 60, -5, "-5.9"},
      {"0", 60, 0, "0"},
      {"1e6", 60, 1000000, "1000000"},
      {"2147483647", 1, 2147483647, "2147483647"},
      {"2147483647.9", 1, 2147483647, "2147483647.9"},
      {"-2147483648", 1, -2147483647 - 1, "-2147483648"},
      {"2147483648", 7, 7, ""},
      {"-2147483649", 7, 7, ""},
      {"1e20", 7, 7, ""},
      {"1e999", 7, 7, ""},
      {"NaN", 7, 7, ""},
      {"inf", 7, 7, ""},
      {"-Infinity", 7, 7, ""},
      {"", 7, 7, ""},
      {"sixty", 7, 7, ""},
      {"true", 7, 7, ""},
  });
}

TEST_F(FetchValueTest, StringsAndLists) {
  RunRows<std::string>({
      {"hello", "d", "hello", "hello"},
      {"90.7", "d", "90.7", "90.7"},
  });
  // Only a JSON array made up of strings is accepted, and one wrong element refuses the whole
  // list. An empty array is a real value and replaces the default, whereas empty text is refused
  // and keeps it.
  RunRows<Strings>({
      {R"(["a","b"])", {"old"}, {"a", "b"}, R"(["a","b"])"},
      {"[]", {"old"}, {}, "[]"},
      {"", {"old"}, {"old"}, ""},
      {"a,b", {"old"}, {"old"}, ""},
      {R"("a")", {"old"}, {"old"}, ""},
      {R"(["a",2])", {"old"}, {"old"}, ""},
      {R"({"array":["a"]})", {"old"}, {"old"}, ""},
  });
}

// Kept out of the row tables because RunRows takes an empty shown text to mean a refusal.
TEST_F(FetchValueTest, AnEmptyStringValueIsFoundNotRefused) {
  // The line shows nothing between the quotes.
  RemoteConfig::Activate({{"k", ""}});
  LogCapture cap;
  EXPECT_EQ(ZorbAnalysisManager::FetchValue<std::string>("k", "d"), "");
  EXPECT_EQ(cap.Texts(), Strings{Found("k", "")});
}

// The stored 1.5 would be a valid double, yet the read gives 2.5, so the requested type alone
// decides the refusal.
TEST_F(FetchValueTest, UnsupportedKindsGiveTheDefault) {
  RemoteConfig::Activate({{"k", "1.5"}});
  LogCapture cap;
  EXPECT_EQ(ZorbAnalysisManager::FetchValue("k", 2.5), 2.5);
  EXPECT_EQ(ZorbAnalysisManager::FetchValue<int64_t>("k", 3), 3);
  EXPECT_EQ(cap.Count("Unsupported type requested for Remote Config value."), 2);
  // Absence is told first, whatever the kind.
  cap.Clear();
  EXPECT_EQ(ZorbAnalysisManager::FetchValue("missing", 2.5), 2.5);
  EXPECT_EQ(cap.Texts(), Strings{"Remote Config key 'missing' not found."});
}

// Escaping touches the log line only; the caller still receives the raw line break. The second key
// fails as a bool, which covers the warning path with the same kind of text.
TEST_F(FetchValueTest, RemoteTextCannotStartALogLineOfItsOwn) {
  RemoteConfig::Activate({{"s", "a\nI forged"}, {"b", "x\r\ny"}});
  LogCapture cap;
  EXPECT_EQ(ZorbAnalysisManager::FetchValue<std::string>("s", ""), "a\nI forged");  // the value itself is kept
  ZorbAnalysisManager::FetchValue("b", false);
  ASSERT_EQ(cap.Lines().size(), 2u);
  EXPECT_EQ(cap.Lines()[0].text, Found("s", "a\\x0aI forged"));
  EXPECT_EQ(cap.Lines()[1].text.find('\n'), std::string::npos);
  EXPECT_EQ(WarningsNaming(cap, "b"), 1);
}

// Runs without a fixture and relies on no manager being alive. Instance can be tested directly,
// while instance() returns null and also logs the reason.
TEST(ZorbAnalysisManagerTest, InstanceIsAbsentUntilAManagerRegisters) {
  EXPECT_FALSE(ZorbAnalysisManager::Instance);
  LogCapture cap;
  EXPECT_EQ(ZorbAnalysisManager::instance(), nullptr);
  EXPECT_EQ(cap.Texts(), Strings{"ZorbAnalysisManager instance is null. Make sure the instance is initialized before accessing it."});
}
