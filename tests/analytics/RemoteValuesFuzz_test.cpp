// Remote values from a seeded generator: every flag and both documents get
// text that is often not what the key expects. Start-up must go on, every
// flag must hold a value of its kind, and the ad controller's start must not
// be disturbed.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analytics/DeviceSettingsManager.h"
#include "analytics/ZorbRemoteConfig.h"
#include "platform/device/device_overrides.h"
#include "services_fixture.h"

using vb::LastFetchStatus;
using vb::LogLevel;

namespace {

const char* const kKeys[] = {"Use_AppOpen_Ad",      "Rate_us_popup",           "adDelayTime_sdk",
                             "gameplay_timer_ad",   "deviceIds",               "Inter_Setting",
                             "Inter_House_Cmplt",   "Inter_Char_Select_screen", "Device_Settings",
                             "LowEndDevices",       "Device",                  "Settings"};

std::string Garbage(std::mt19937& rng) {
  static const char* const pieces[] = {"true", "false", "1", "0", "yes", "NaN", "-inf", "1e400", "90.7", "-2147483649",
                                       "2147483647", "[", "]", "{", "}", "\"", ",", ":", "\"dev-1\"", "null",
                                       "{\"platform\":\"Ios\"}", "{\"androidSettings\":[{\"os\":\"Android_10\"}]}",
                                       "\n", "\x01", " ", "\xff", "{\"Devices\":[1,2]}", "[\"a\"]"};
  std::string s;
  const int n = static_cast<int>(rng() % 5);
  for (int i = 0; i < n; ++i) s += pieces[rng() % (sizeof pieces / sizeof *pieces)];
  return s;
}

}  // namespace

using RemoteValuesFuzzTest = ServicesTest;

TEST_F(RemoteValuesFuzzTest, SeededValuesNeverStopTheStartOrLeaveAFlagOutOfItsKind) {
  Make();
  auto* device = go->AddComponent<DeviceSettingsManager>();
  device->_adsSettingsPrefab = vb::GameObject::Create("Template")->AddComponent<AdsSettings>();
  StartAvailable();
  std::mt19937 rng(424242);
  for (int round = 0; round < 150; ++round) {
    std::map<std::string, std::string> values;
    for (const char* k : kKeys)
      if (rng() % 3) values[k] = Garbage(rng);
    SCOPED_TRACE(testing::PrintToString(values));
    order.clear();
    vb::LogCapture cap;
    remote.values = values;
    if (remote.fetches.back().Task().IsCompleted()) manager->FetchFireBase();
    remote.EndFetch(LastFetchStatus::Success);
    Step(2);
    remote.EndActivation();
    Step(2);
    vb::Debug::SetFilter(LogLevel::Info);
    ASSERT_EQ(Count("ready"), 1);
    // Each flag's key is read once: found, not found, or one warning; the reading went on past bad ones.
    for (int k = 0; k < 8; ++k) {
      int lines = 0;
      for (const auto& l : cap.Lines()) lines += l.text.rfind(std::string("Remote Config key '") + kKeys[k] + "'", 0) == 0;
      EXPECT_EQ(lines, 1) << kKeys[k];
    }
    // The document stored for the controller's next start applies or is refused, never crashes.
    device->ApplyDeviceSettings();
    EXPECT_GE(AdConstants::adDelay, 0);
  }
  DeviceOverrides::Reset();
}
