/*
 * Checks that ZorbRemoteConfig::FetchRemoteVariables copies remote config keys into its static
 * members and then sets the log filter from the list of device ids. Fetch activates a map of
 * texts, opens the filter and runs the fetch; the tests then read the members, the captured lines
 * and the filter. A key that is absent or malformed leaves its member as it was, so values carry
 * over from one fetch to the next. The members, the active config, the filter and the device
 * identifier are all static, so TearDown puts them back after every test. Flags holds a copy of
 * the members for that and for whole comparisons.
 */
#include "analytics/ZorbRemoteConfig.h"

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/services/remote_config.h"

using vb::Debug;
using vb::LogCapture;
using vb::LogLevel;
using vb::RemoteConfig;
using Strings = std::vector<std::string>;
using Z = ZorbRemoteConfig;

namespace {

// Every member, so a test can restore the run's start and compare wholesale.
struct Flags {
  // The declaration order matters, because Take fills this struct by position.
  bool Use_AppOpen_Ad;
  int32_t Rate_us_popup, adDelayTime_sdk, gameplay_timer_ad;
  bool Inter_Privacy_Ok, Inter_Avatar, Inter_User_profile, Inter_Play_btn, Inter_Play_Pnl_cls, Inter_Build_Pnl_cls,
      Inter_Build_Cmplt, Inter_Build_clk, Inter_Inventory_Pnl_Cls, Inter_Coins_Pnl_cls, Inter_Setting,
      Inter_House_Formats, Inter_Weapons_Select_pnl;
  Strings deviceIds;
  bool Inter_Char_Select_pnl, Inter_Char_Select_screen, Inter_House_Cmplt;

  // The values are matched to the fields by position only. Two bools in the wrong order would
  // still compile, so a new member has to go into the same place in both lists and into Restore as
  // well.
  static Flags Take() {
    return {Z::Use_AppOpen_Ad,          Z::Rate_us_popup,         Z::adDelayTime_sdk,     Z::gameplay_timer_ad,
            Z::Inter_Privacy_Ok,        Z::Inter_Avatar,          Z::Inter_User_profile,  Z::Inter_Play_btn,
            Z::Inter_Play_Pnl_cls,      Z::Inter_Build_Pnl_cls,   Z::Inter_Build_Cmplt,   Z::Inter_Build_clk,
            Z::Inter_Inventory_Pnl_Cls, Z::Inter_Coins_Pnl_cls,   Z::Inter_Setting,       Z::Inter_House_Formats,
            Z::Inter_Weapons_Select_pnl, Z::deviceIds,            Z::Inter_Char_Select_pnl, Z::Inter_Char_Select_screen,
            Z::Inter_House_Cmplt};
  }
  // A member left out here would keep the value of one test and carry it into the next.
  void Restore() const {
    Z::Use_AppOpen_Ad = Use_AppOpen_Ad;
    Z::Rate_us_popup = Rate_us_popup;
    Z::adDelayTime_sdk = adDelayTime_sdk;
    Z::gameplay_timer_ad = gameplay_timer_ad;
    Z::Inter_Privacy_Ok = Inter_Privacy_Ok;
    Z::Inter_Avatar = Inter_Avatar;
    Z::Inter_User_profile = Inter_User_profile;
    Z::Inter_Play_btn = Inter_Play_btn;
    Z::Inter_Play_Pnl_cls = Inter_Play_Pnl_cls;
    Z::Inter_Build_Pnl_cls = Inter_Build_Pnl_cls;
    Z::Inter_Build_Cmplt = Inter_Build_Cmplt;
    Z::Inter_Build_clk = Inter_Build_clk;
    Z::Inter_Inventory_Pnl_Cls = Inter_Inventory_Pnl_Cls;
    Z::Inter_Coins_Pnl_cls = Inter_Coins_Pnl_cls;
    Z::Inter_Setting = Inter_Setting;
    Z::Inter_House_Formats = Inter_House_Formats;
    Z::Inter_Weapons_Select_pnl = Inter_Weapons_Select_pnl;
    Z::deviceIds = deviceIds;
    Z::Inter_Char_Select_pnl = Inter_Char_Select_pnl;
    Z::Inter_Char_Select_screen = Inter_Char_Select_screen;
    Z::Inter_House_Cmplt = Inter_House_Cmplt;
  }
  // Compares every field, including the contents of deviceIds, so one check can show that a fetch
  // changed nothing.
  bool operator==(const Flags&) const = default;
};

// Taken before main, so before any test has fetched anything.
const Flags kAtStart = Flags::Take();

// The keys in the order a fetch reads them.
const Strings kKeys = {"Use_AppOpen_Ad",      "Rate_us_popup",           "adDelayTime_sdk",      "gameplay_timer_ad",
                       "deviceIds",           "Inter_Privacy_Ok",        "Inter_Avatar",         "Inter_User_profile",
                       "Inter_Play_btn",      "Inter_Play_Pnl_cls",      "Inter_Build_Pnl_cls",  "Inter_Build_Cmplt",
                       "Inter_Build_clk",     "Inter_Inventory_Pnl_Cls", "Inter_Coins_Pnl_cls",  "Inter_Setting",
                       "Inter_House_Formats", "Inter_Weapons_Select_pnl", "Inter_Char_Select_pnl",
                       "Inter_Char_Select_screen", "Inter_House_Cmplt"};

// Gives each test a known device identifier, 3f2a9c, and undoes everything a fetch can change. The
// tests that list that identifier depend on it.
class ZorbRemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { vb::SystemInfo::SetDeviceUniqueIdentifier("3f2a9c"); }
  void TearDown() override {
    kAtStart.Restore();
    RemoteConfig::Clear();
    // A fetch for an unlisted device ends with the filter at Warning, which would hide info lines
    // from later tests.
    Debug::SetFilter(LogLevel::Info);
    vb::SystemInfo::SetDeviceUniqueIdentifier("");
  }
  // Fetches with the filter open, as a listed device would see every line.
  void Fetch(const std::map<std::string, std::string>& values) {
    RemoteConfig::Activate(values);
    // An earlier fetch in the same test may have narrowed the filter, and the info lines of this
    // one would then be dropped.
    Debug::SetFilter(LogLevel::Info);
    Z::FetchRemoteVariables();
  }
};

}  // namespace

TEST_F(ZorbRemoteConfigTest, EveryRunStartsFromTheDefaults) {
  // Starts as a copy of the value it is compared with, so a field not set below would only be
  // compared with itself. A member added to Flags needs its default written out here as well.
  Flags want = kAtStart;
  want.Use_AppOpen_Ad = true;
  want.Rate_us_popup = 60;
  want.adDelayTime_sdk = 10;
  want.gameplay_timer_ad = 60;
  want.Inter_Privacy_Ok = want.Inter_Avatar = want.Inter_User_profile = want.Inter_Play_btn = false;
  want.Inter_Play_Pnl_cls = want.Inter_Build_Pnl_cls = want.Inter_Build_Cmplt = want.Inter_Build_clk = false;
  want.Inter_Inventory_Pnl_Cls = want.Inter_Coins_Pnl_cls = want.Inter_Setting = want.Inter_House_Formats = false;
  want.Inter_Weapons_Select_pnl = want.Inter_Char_Select_pnl = want.Inter_Char_Select_screen = false;
  want.Inter_House_Cmplt = false;
  want.deviceIds.clear();
  EXPECT_EQ(kAtStart, want);
}

// An empty config still makes the fetch ask for all keys, giving one line each in the order of
// kKeys. The closing line is an info line that is still captured, so it is written before the
// filter narrows to Warning.
TEST_F(ZorbRemoteConfigTest, NoKeysKeepsEveryMemberAndNarrowsLogging) {
  LogCapture cap;
  Fetch({});
  EXPECT_EQ(Flags::Take(), kAtStart);
  Strings want;
  for (const auto& k : kKeys) want.push_back("Remote Config key '" + k + "' not found.");
  want.push_back("Id not Found Disable All logs.");
  EXPECT_EQ(cap.Texts(), want);
  EXPECT_EQ(Debug::Filter(), LogLevel::Warning);
}

TEST_F(ZorbRemoteConfigTest, EveryKeyReachesItsMember) {
  std::map<std::string, std::string> all;
  // Each text differs from the member's default, so a key that failed to arrive would show. The
  // switches start false and get true, while the keys set one by one below need other values: 60
  // becomes 90, 10 becomes 25 and 60 becomes 0.
  for (const auto& k : kKeys) all[k] = "true";
  all["Use_AppOpen_Ad"] = "false";
  all["Rate_us_popup"] = "90.7";
  all["adDelayTime_sdk"] = "25";
  all["gameplay_timer_ad"] = "0";
  all["deviceIds"] = R"(["a","b"])";
  Fetch(all);
  const Flags f = Flags::Take();
  EXPECT_FALSE(f.Use_AppOpen_Ad);
  EXPECT_EQ(f.Rate_us_popup, 90);
  EXPECT_EQ(f.adDelayTime_sdk, 25);
  EXPECT_EQ(f.gameplay_timer_ad, 0);
  EXPECT_EQ(f.deviceIds, (Strings{"a", "b"}));
  for (bool b : {f.Inter_Privacy_Ok, f.Inter_Avatar, f.Inter_User_profile, f.Inter_Play_btn, f.Inter_Play_Pnl_cls,
                 f.Inter_Build_Pnl_cls, f.Inter_Build_Cmplt, f.Inter_Build_clk, f.Inter_Inventory_Pnl_Cls,
                 f.Inter_Coins_Pnl_cls, f.Inter_Setting, f.Inter_House_Formats, f.Inter_Weapons_Select_pnl,
                 f.Inter_Char_Select_pnl, f.Inter_Char_Select_screen, f.Inter_House_Cmplt})
    EXPECT_TRUE(b);
}

// Three of the six values are malformed: a word that is no bool, NaN for an integer and an array
// without its closing bracket. The texts on and 1 are both accepted as true, so they add no
// warning.
TEST_F(ZorbRemoteConfigTest, OneMalformedValueKeepsItsMemberAndTheOthersAreStillRead) {
  LogCapture cap;
  Fetch({{"Use_AppOpen_Ad", "sometimes"},
         {"Rate_us_popup", "NaN"},
         {"adDelayTime_sdk", "30"},
         {"deviceIds", "[\"a\""},
         {"Inter_Setting", "on"},
         {"Inter_House_Cmplt", "1"}});
  EXPECT_TRUE(Z::Use_AppOpen_Ad);
  EXPECT_EQ(Z::Rate_us_popup, 60);
  EXPECT_EQ(Z::adDelayTime_sdk, 30);
  EXPECT_TRUE(Z::deviceIds.empty());
  EXPECT_TRUE(Z::Inter_Setting);
  EXPECT_TRUE(Z::Inter_House_Cmplt);
  // One warning for each malformed key, naming it; nothing else warns.
  std::vector<std::string> warnings;
  for (const auto& l : cap.Lines())
    if (l.level == LogLevel::Warning) warnings.push_back(l.text);
  ASSERT_EQ(warnings.size(), 3u);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. The
  // three warnings come in the order the keys are read, not the order of the map above.
  EXPECT_EQ(warnings[0].rfind("Remote Config key 'Use_AppOpen_Ad' ", 0), 0u) << warnings[0];
  EXPECT_EQ(warnings[1].rfind("Remote Config key 'Rate_us_popup' ", 0), 0u) << warnings[1];
  EXPECT_EQ(warnings[2].rfind("Remote Config key 'deviceIds' ", 0), 0u) << warnings[2];
  EXPECT_TRUE(cap.Contains("Remote Config key 'adDelayTime_sdk' found its value'30'."));
  EXPECT_TRUE(cap.Contains("Id not Found Disable All logs."));
}

// The second fetch lacks Rate_us_popup, so 90 stays and does not fall back to the default 60,
// while Inter_Play_btn is present and changes to false.
TEST_F(ZorbRemoteConfigTest, ASecondFetchWithoutAKeyKeepsWhatTheFirstSet) {
  Fetch({{"Rate_us_popup", "90"}, {"Inter_Play_btn", "true"}});
  Fetch({{"Inter_Play_btn", "false"}});
  EXPECT_EQ(Z::Rate_us_popup, 90);
  EXPECT_FALSE(Z::Inter_Play_btn);
  // A malformed value in a later fetch keeps the earlier value, not the default.
  Fetch({{"Rate_us_popup", "ninety"}});
  EXPECT_EQ(Z::Rate_us_popup, 90);
}

TEST_F(ZorbRemoteConfigTest, FullLoggingOnlyForAListedDevice) {
  struct Case {
    const char* ids;
    std::string device;
    // Says whether the filter should end at Info; otherwise it stays at Warning, where the case
    // set it.
    bool open;
  };
  const Case cases[] = {
      {R"(["3f2a9c"])", "3f2a9c", true},
      {R"(["x", "3f2a9c"])", "3f2a9c", true},
      {R"(["3F2A9C", "zz"])", "3f2a9c", false},  // exact, case-sensitive
      {R"(["3f2a9c "])", "3f2a9c", false},
      {"[]", "3f2a9c", false},
      {R"([""])", "", false},  // a device without an identifier is never listed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ids);
    vb::SystemInfo::SetDeviceUniqueIdentifier(c.device);
    // Drops the list the previous case left, so that only the ids of this case can match.
    Z::deviceIds.clear();
    // The controller narrows the filter long before a fetch arrives.
    Debug::SetFilter(LogLevel::Warning);
    RemoteConfig::Activate({{"deviceIds", c.ids}});
    LogCapture cap;
    Z::FetchRemoteVariables();
    EXPECT_EQ(Debug::Filter(), c.open ? LogLevel::Info : LogLevel::Warning);
    // Written after opening; an unlisted device's line falls to the filter
    // that was already narrow (it passes only when the filter was open).
    EXPECT_EQ(cap.Count("Id Found Enabling All logs."), c.open ? 1 : 0);
    // Absent in every case for two reasons: a listed device does not write it, and for an unlisted
    // one the filter already at Warning drops it.
    EXPECT_EQ(cap.Count("Id not Found Disable All logs."), 0);
  }
}

// Both entries match the device, yet the opening line is logged once, so a repeated id has no
// further effect.
TEST_F(ZorbRemoteConfigTest, TheDeviceListedTwiceOpensLoggingOnce) {
  LogCapture cap;
  Fetch({{"deviceIds", R"(["3f2a9c","3f2a9c"])"}});
  EXPECT_EQ(Debug::Filter(), LogLevel::Info);
  EXPECT_EQ(cap.Count("Id Found Enabling All logs."), 1);
}
