/*
 * Runs settings documents through DeviceSettingsManager on a simulated phone and checks which ad
 * switches end up in AdConstants. Entry and Doc build the JSON; each of the four records in it has
 * its own delay, so the delay left at the end tells which record was applied last. The fixture
 * sets the system, memory and battery through DeviceOverrides, Apply runs a document and returns
 * its log lines, and Switches::Now takes a snapshot of the outcome. The switches are static, so
 * loops over cases hold a StaticsGuard in each round. The last test drives GarbageMemoryManager
 * with memory readings of its own.
 */
#include "analytics/DeviceSettingsManager.h"

#include <gtest/gtest.h>

#include <random>

#include "analytics/GarbageMemoryManager.h"
#include "engine_fixture.h"
#include "fake_services.h"
#include "platform/device/device_overrides.h"
#include "platform/engine/garbage_collector.h"
#include "platform/engine/log.h"


using vb::LogCapture;

namespace {

// Distinct values per record, so the test can tell which one was applied.
AdsControl Control(int delay, bool on) {
  AdsControl c;
  c.AdDelay = delay;
  c.banner = c.adaptiveBanner = c.native = c.staticAd = c.interstitialAd = c.RewardedAd = on;
  c.RewardedInterstitialAd = c.ApplovinAppOpenAd = c.AdmobAppOpenAd = on;
  return c;
}

// Written by the engine's own serializer, so the field names are those of AdsControl itself.
std::string ControlJson(int delay, bool on) { return vb::JsonUtility::ToJson(Control(delay, on)); }

// A document with one entry and the four records: all devices on with 5 s,
// low-end off with 30, limit off with 60, low memory off with 90.
std::string Doc(const std::string& entries) {
  // entries goes between the brackets unchanged, so it may be empty, several entries joined by
  // commas, or deliberately wrong ones.
  return "{\"platform\":\"Android\",\"androidSettings\":[" + entries + "],\"iosSettings\":[],\"allDevicesSettings\":" +
         ControlJson(5, true) + ",\"lowEndDeviceSettings\":" + ControlJson(30, false) +
         ",\"limitadsettings\":" + ControlJson(60, false) + ",\"lowMemorySettings\":" + ControlJson(90, false) + "}";
}

// With the defaults only memory can cross its threshold on the fixture's phone: the battery is at
// 90 against 20, and graphics memory at 4096 against 512. limit belongs to the low-memory settings
// and batteryLowEnd to the low-battery ones.
std::string Entry(const std::string& os, int ram, bool lowEnd, bool limit, int battery = 20, int gpu = 512,
                  bool batteryLowEnd = false) {
  return "{\"os\":\"" + os + "\",\"threshold_BatteryLevel\":" + std::to_string(battery) +
         ",\"deviceHardware\":{\"threshold_SystemMemory\":" + std::to_string(ram) +
         ",\"onLowMemorySettings\":{\"lowEndDevice\":" + (lowEnd ? "true" : "false") +
         ",\"limitAds\":" + (limit ? "true" : "false") + "},\"threshold_GraphicsMemory\":" + std::to_string(gpu) +
         ",\"onLowBatterySettings\":{\"lowEndDevice\":" + (batteryLowEnd ? "true" : "false") + "}}}";
}

struct Switches {
  bool lowEnd, limit, banner, adaptive, native, staticAd, inter, rewarded, rewardedInter, appOpen, admobAppOpen;
  int delay;
  // The values have to stand in the order of the members above; all but the delay are bool, so two
  // swapped ones would still compile.
  static Switches Now() {
    return {AdConstants::isLowEndDevice,     AdConstants::limitAds,           AdConstants::showBannerAd,
            AdConstants::showAdaptiveBannerAd, AdConstants::showNativeBannerAd, AdConstants::showStaticAd,
            AdConstants::showInterstitialAd, AdConstants::showRewardedAd,     AdConstants::showRewardedInterstitialAd,
            AdConstants::showApplovinAppOpen, AdConstants::showAdmobAppOpen,   AdConstants::adDelay};
  }
  bool operator==(const Switches&) const = default;
};

class DeviceSettingsTest : public EngineTest {
 protected:
  void SetUp() override {
    DeviceOverrides::SetOperatingSystem("Android OS 10 / API-29");
    DeviceOverrides::SetSystemMemorySize(3000);
    DeviceOverrides::SetGraphicsMemorySize(4096);
    DeviceOverrides::SetBatteryLevel(0.9f);
    go = vb::GameObject::Create("Ads");
    device = go->AddComponent<DeviceSettingsManager>();
    auto* t = vb::GameObject::Create("Template")->AddComponent<AdsSettings>();
    device->_adsSettingsPrefab = t;
  }
  void TearDown() override { DeviceOverrides::Reset(); }
  std::vector<std::string> Apply(const std::string& doc) {
    device->deviceSettingsJson = doc;
    LogCapture cap;
    device->ApplyDeviceSettings();
    return cap.Texts();
  }
  StaticsGuard statics;
  vb::GameObject* go = nullptr;
  DeviceSettingsManager* device = nullptr;
};

}  // namespace

TEST_F(DeviceSettingsTest, ALowRamVersionEntryMarksLowEndAndTheAllDevicesValuesOverwriteMost) {
  // 3000 is under the threshold of 3072, so the low-end record (all off, delay 30) goes on first
  // and the all-devices record (all on, delay 5) follows it.
  const auto lines = Apply(Doc(Entry("Android_10", 3072, true, false)));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
            (std::vector<std::string>{"========== Android OS 10 Detected =============",
                                      "========== Android OS 10 Has low Ram than threshold =============",
                                      "========== Applying Low End Settings =============", "applying all settings",
                                      "applied all settings"}));
  EXPECT_EQ(lines[5].rfind("<================ Current Ads Settings ================>\nIs Low End: True\nIs Limit Ads: False\n", 0), 0u)
      << lines[5];
  // Adaptive banner and the second app-open switch keep the low-end values; the rest are all-devices'.
  EXPECT_EQ(Switches::Now(), (Switches{true, false, true, false, true, true, true, true, true, true, false, 5}));
  EXPECT_TRUE(device->lowEndDeviceSettings);
  EXPECT_TRUE(device->ShowBanner);
  EXPECT_TRUE(device->showProperties());
}

TEST_F(DeviceSettingsTest, LowEndAndLimitedKeepsTheLimitSettings) {
  const auto lines = Apply(Doc(Entry("Android_10", 3072, true, true)));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "========== Applying limit Ads Settings ============="), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "applying all settings"), lines.end());
  // Delay 60 with the ad switches off is the limit record; had the all-devices record followed,
  // the delay would be 5.
  EXPECT_EQ(Switches::Now(), (Switches{true, true, false, false, false, false, false, false, false, false, false, 60}));
}

TEST_F(DeviceSettingsTest, WhichEntriesAreEvaluated) {
  struct Case {
    const char* name;
    const char* os;
    int ram;
    std::string entries;
    std::vector<std::string> checks;  // the Detected and threshold lines, in order
    bool lowEnd;
  };
  // An entry for the phone's own version is tried first, and Any is used when there is none or
  // when nothing in it was crossed. In the third case 3000 is above 1024, so Any decides, and
  // there 3000 against 3000 counts as low. With neither kind of entry, nothing is checked and the
  // flag stays false.
  const Case cases[] = {
      {"a newer Android matches only Any",
       "Android OS 13 / API-33",
       3000,
       Entry("Android_10", 4096, true, false) + "," + Entry("Any", 4096, true, false),
       {"========== Any Has low Ram than threshold ============="},
       true},
      {"RAM at the threshold is low",
       "Android OS 10 / API-29",
       3072,
       Entry("Android_10", 3072, true, false),
       {"========== Android OS 10 Detected =============", "========== Android OS 10 Has low Ram than threshold ============="},
       true},
      {"a match with nothing crossed falls back to Any",
       "Android OS 10 / API-29",
       3000,
       Entry("Android_10", 1024, false, false) + "," + Entry("Any", 3000, true, false),
       {"========== Android OS 10 Detected =============", "========== Any Has low Ram than threshold ============="},
       true},
      {"no entry for the device",
       "Android OS 9.0 / API-28",
       3000,
       Entry("Android_10", 4096, true, false),
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StaticsGuard again;
    DeviceOverrides::SetOperatingSystem(c.os);
    DeviceOverrides::SetSystemMemorySize(c.ram);
    std::vector<std::string> checks;
    for (const auto& l : Apply(Doc(c.entries)))
      if (l.find("Detected") != std::string::npos || l.find(" than threshold") != std::string::npos) checks.push_back(l);
    EXPECT_EQ(checks, c.checks);
    EXPECT_EQ(AdConstants::isLowEndDevice, c.lowEnd);
  }
}

TEST_F(DeviceSettingsTest, TheBatteryThresholdIsAPercentageAndAnUnknownLevelIsNotLow) {
  // Levels are fractions and the threshold is 20 percent: 0.20 is exactly at it and counts as low,
  // 0.25 does not. -1 stands for an unknown level and must not pass as a number below 20, while 0
  // is a real, empty battery.
  const std::pair<float, bool> cases[] = {{0.15f, true}, {0.20f, true}, {0.25f, false}, {-1.0f, false}, {0.0f, true}};
  for (const auto& [level, low] : cases) {
    SCOPED_TRACE(level);
    StaticsGuard again;
    DeviceOverrides::SetBatteryLevel(level);
    // Thresholds of 0 cannot be crossed by memories of 3000 and 4096, so only the battery can set
    // the flag.
    Apply(Doc(Entry("Any", 0, false, false, 20, 0, true)));
    EXPECT_EQ(AdConstants::isLowEndDevice, low);
  }
}

TEST_F(DeviceSettingsTest, WithoutADocumentTheTemplatesOwnSettingsApply) {
  AdsSettings& t = *device->_adsSettingsPrefab;
  // os is left at its default; the low-end result below shows that such an entry still applies to
  // this phone.
  AndroidDevice any;
  any.deviceHardware.threshold_SystemMemory = 4096;
  any.deviceHardware.onLowMemorySettings.lowEndDevice = true;
  t.deviceSettings.androidSettings = {any};
  t.deviceSettings.allDevicesSettings = Control(7, true);
  // Goes on after the low-end record set below it: the delay goes from 40 to 7, while the adaptive
  // banner keeps the low-end false.
  t.deviceSettings.lowEndDeviceSettings = Control(40, false);
  Apply("");
  EXPECT_TRUE(AdConstants::isLowEndDevice);
  EXPECT_EQ(AdConstants::adDelay, 7);
  EXPECT_FALSE(AdConstants::showAdaptiveBannerAd);
  EXPECT_EQ(device->deviceSettingsJson, vb::JsonUtility::ToJson(t.deviceSettings)) << "the template, written out";
  ASSERT_TRUE(device->_adsSettings);
  EXPECT_NE(device->_adsSettings.get(), device->_adsSettingsPrefab.get());
}

TEST_F(DeviceSettingsTest, ABadDocumentKeepsTheSwitchesAndABadPartFallsBackAlone) {
  // Well-formed but 20000 levels deep: a parser that recursed without a limit could run out of
  // stack here.
  const std::string deep = std::string(20000, '[') + std::string(20000, ']');
  struct Case {
    const char* name;
    std::string doc;
    bool applied;  // the all-devices step ran
    int delay;
  };
  // The delay tells where a value came from: 1 is set before each case and means nothing was
  // applied, 5 and 9 come from the document's all-devices record, and 0 is what the template's own
  // record holds.
  const Case cases[] = {
      {"not json", "{bad", false, 1},
      {"an array", "[]", false, 1},
      {"null", "null", false, 1},
      {"deeply nested", deep, false, 1},
      {"unknown platform, arrays of the wrong kind",
       "{\"platform\":\"Windows\",\"androidSettings\":5,\"allDevicesSettings\":" + ControlJson(9, true) + "}", true, 9},
      {"unknown versions and odd entries skipped",
       Doc("{\"os\":\"Android_99\"},{\"os\":7.5},3," + Entry("Any", 0, false, false)), true, 5},
      {"a negative delay keeps the record's", "{\"allDevicesSettings\":{\"AdDelay\":-5,\"banner\":false}}", true, 0},
      {"thresholds of the wrong type keep their defaults",
       Doc("{\"os\":\"Any\",\"deviceHardware\":{\"threshold_SystemMemory\":\"lots\"}}"), true, 5},
      {"a record of the wrong type keeps the template's", "{\"allDevicesSettings\":[1,2]}", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StaticsGuard again;
    AdConstants::adDelay = 1;
    const Switches before = Switches::Now();
    const auto lines = Apply(c.doc);
    const bool ran = std::find(lines.begin(), lines.end(), "applying all settings") != lines.end();
    EXPECT_EQ(ran, c.applied);
    // An unreadable document must leave each switch as it was, not only the delay.
    if (!c.applied) {
      EXPECT_EQ(Switches::Now(), before);
    }
    EXPECT_EQ(AdConstants::adDelay, c.delay);
  }
}

TEST_F(DeviceSettingsTest, SeededMutationsOfADocumentNeverBreakTheStart) {
  const std::string good = Doc(Entry("Android_10", 3072, true, false) + "," + Entry("Any", 2048, false, true));
  // A fixed seed gives the same 400 documents on each run, so a failure can be repeated.
  std::mt19937 rng(20261224);
  const char alphabet[] = "{}[]\":,.-0123456789eEtruefalsnAndroid_ \\\n";
  for (int i = 0; i < 400; ++i) {
    std::string doc = good;
    const int edits = 1 + static_cast<int>(rng() % 6);
    // The check for an empty document keeps the remainder by doc.size() from dividing by zero.
    for (int e = 0; e < edits && !doc.empty(); ++e) {
      const size_t at = rng() % doc.size();
      // sizeof counts the closing null, so 1 is taken off to keep it out of the document.
      const char ch = alphabet[rng() % (sizeof alphabet - 1)];
      switch (rng() % 3) {
        case 0: doc[at] = ch; break;
        case 1: doc.insert(doc.begin() + static_cast<long>(at), ch); break;
        default: doc.erase(at, 1 + rng() % 8); break;
      }
    }
    StaticsGuard again;
    Apply(doc);
    // What a mutated document applies is left open, but a negative delay must not come through.
    // The document is printed so that a failure can be reproduced.
    EXPECT_GE(AdConstants::adDelay, 0) << doc;
  }
}

TEST_F(DeviceSettingsTest, AModelInTheLowEndListMarksTheDevice) {
  DeviceOverrides::SetDeviceModel("SM-J200G");
  // Without entries the records are loaded but no threshold is looked at. The flag is then set to
  // false, so only the model list can raise it.
  Apply(Doc(""));
  AdConstants::isLowEndDevice = false;
  struct Case {
    const char* list;
    bool lowEnd;
  };
  // Part of the model name in another case is enough, as sm-j2 shows. The empty name must not
  // match, though it can be found in any string, and a list that does not parse marks nothing.
  for (const Case& c : {Case{"{\"Devices\":[\"pixel\",\"sm-j2\"]}", true}, Case{"{\"Devices\":[\"\"]}", false},
                        Case{"{\"Devices\":[\"SM-J7\"]}", false}, Case{"not json", false}}) {
    SCOPED_TRACE(c.list);
    StaticsGuard again;
    LogCapture cap;
    device->ApplyDeviceModelSettings(c.list);
    EXPECT_EQ(AdConstants::isLowEndDevice, c.lowEnd);
    EXPECT_EQ(cap.Contains("========== SM-J200G Falls in low End Devices ============="), c.lowEnd);
  }
}

TEST_F(DeviceSettingsTest, LowMemorySettingsApplyOnRequest) {
  Apply(Doc(""));
  LogCapture cap;
  device->ApplyLowMemorySettings();
  EXPECT_TRUE(cap.Contains("========== Applying Low Memory Ads Settings ============="));
  EXPECT_TRUE(device->LowMemoryAdsSettings);
  // 90 and a hidden banner are the low-memory record; before the request the all-devices record
  // had left 5 and a shown one.
  EXPECT_EQ(AdConstants::adDelay, 90);
  EXPECT_FALSE(AdConstants::showBannerAd);
}

TEST_F(EngineTest, GarbageMemoryManagerStepsAfterEightMoreMebibytesAndCollectsAboveTheHighWater) {
  constexpr int64_t MiB = 1024 * 1024;
  int64_t memory = 10 * MiB;
  int steps = 0, fulls = 0;
  GarbageMemoryManager::memoryInUse = [&] { return memory; };
  GarbageMemoryManager::collectStep = [&](double ms) {
    EXPECT_DOUBLE_EQ(ms, 3.0);
    ++steps;
  };
  GarbageMemoryManager::fullCollect = [&] { ++fulls; };
  auto* g = vb::GameObject::Create("Memory")->AddComponent<GarbageMemoryManager>();
  engine.Step();  // Start and a first Update at 10 MiB
  EXPECT_EQ(vb::GarbageCollector::GCMode(), vb::GarbageCollector::Mode::Disabled);
  memory = 20 * MiB;
  engine.Step();
  memory = 10 * MiB;  // a drop: the next step waits for 18 MiB
  engine.Step();
  steps = 0;
  // 12 and 17 stay under the mark of 10 + 8 = 18 MiB, 18 reaches it and 19 is above it. The faked
  // step frees nothing, so the mark stays at 18 and a frame at or above it steps again.
  for (int64_t m : {12, 17, 18, 19}) {
    memory = m * MiB;
    engine.Step();
  }
  EXPECT_EQ(steps, 2) << "at 18 and 19 MiB";
  EXPECT_EQ(g->nextCollectAt, 18 * MiB);
  memory = 200 * MiB;
  engine.Step();
  // Two frames at 200 MiB give two full collections, so it is repeated while the use stays that
  // high.
  engine.Step();
  EXPECT_EQ(fulls, 2);
  // The hooks are static and capture locals by reference, so they have to be cleared before the
  // test returns.
  GarbageMemoryManager::memoryInUse = nullptr;
  GarbageMemoryManager::collectStep = nullptr;
  GarbageMemoryManager::fullCollect = nullptr;
  // The manager switched the collector off for the whole process, so later tests need it back on.
  vb::GarbageCollector::SetMode(vb::GarbageCollector::Mode::Enabled);
}
