/*
 * Checks what AddServicesObject puts on a game object and how those services behave afterwards.
 * One test inspects the components and their links, one steps the engine until the remote
 * configuration reports ready and compares the order of the log lines, and one feeds set device
 * readings through applyDeviceSettings and reads the resulting AdConstants flags. The controller,
 * the log filter, the collector mode and the ad flags are shared by the whole process, so they
 * have to be put back between tests.
 */
#include "scenes/services_object.h"

#include <gtest/gtest.h>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdsAnalytics.h"
#include "analytics/CountryChecker.h"
#include "analytics/DeviceSettingsManager.h"
#include "analytics/GarbageMemoryManager.h"
#include "analytics/ZorbAnalysisManager.h"
#include "analytics/ZorbSessionAnalyticsManager.h"
#include "analytics/Zorb_NotificationPermission.h"
#include "engine_fixture.h"
#include "platform/engine/garbage_collector.h"
#include "platform/engine/log.h"
#include "analytics/fake_services.h"
#include "platform/device/device_overrides.h"

using vb::LogCapture;
using vb::LogLevel;

namespace {

class ServicesObjectTest : public EngineTest {
 protected:
  ServicesObjectTest() : EngineTest(0.1) {}
  // These three outlive the engine objects of a test. Without the resets, the next test would
  // start with this one's controller, log level and collector mode.
  void TearDown() override {
    AdController::instance.reset();
    vb::Debug::SetFilter(LogLevel::Info);
    vb::GarbageCollector::SetMode(vb::GarbageCollector::Mode::Enabled);
  }
  StaticsGuard statics;
};

// Finds the first line equal to the whole text, not one that merely contains it. The result is -1
// when there is none, which the order checks rely on.
int IndexOf(const std::vector<std::string>& lines, const std::string& text) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == text) return static_cast<int>(i);
  return -1;
}

}  // namespace

TEST_F(ServicesObjectTest, ItPutsEveryServiceOnTheControllersObject) {
  auto* go = vb::GameObject::Create("AdController");
  auto* controller = go->AddComponent<AdController>();
  AddServicesObject(go);
  auto* manager = go->GetComponent<ZorbAnalysisManager>();
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->adController.get(), controller);
  EXPECT_EQ(manager->analyticsType, ZorbAnalysisManager::AnalyticsType::FIREBASE);
  auto* device = go->GetComponent<DeviceSettingsManager>();
  ASSERT_TRUE(device);
  ASSERT_TRUE(device->_adsSettingsPrefab);
  EXPECT_EQ(device->_adsSettingsPrefab->deviceSettings.androidSettings.size(), 1u);
  EXPECT_TRUE(go->GetComponent<ZorbSessionAnalyticsManager>());
  EXPECT_TRUE(go->GetComponent<CountryChecker>());
  EXPECT_TRUE(go->GetComponent<Zorb_NotificationPermission>());
  EXPECT_TRUE(go->GetComponent<GarbageMemoryManager>());
  AddServicesObject(nullptr);  // nothing to add to: nothing happens
}

TEST_F(ServicesObjectTest, WithoutServicesTheStartUpRunsInOrderOnTheDefaults) {
  auto* go = vb::GameObject::Create("AdController");
  go->AddComponent<AdController>();
  // Creating the controller narrows the filter, so it is widened again here, before the capture
  // and the services start; otherwise the Info lines compared below would be dropped.
  vb::Debug::SetFilter(LogLevel::Info);
  LogCapture cap;
  AddServicesObject(go);
  bool ready = false;
  auto* manager = go->GetComponent<ZorbAnalysisManager>();
  // Subscribed before the first step, so the event cannot fire unheard and leave the wait running
  // to its limit.
  manager->OnRemoteConfigInitialized += vb::Delegate<>(this, &ready, [&] { ready = true; });
  StepUntil([&] { return ready; }, 20);
  const auto lines = cap.Texts();
  const int checking = IndexOf(lines, "Checking Dependencies");
  const int failed = IndexOf(lines, "=================> Firebase Initialization Failed =================>");
  const int local = IndexOf(lines, AdConstants::Colorize("Firebase Local Json Activated", "Red", true));
  // This chain proves presence as well as order: a missing line has index -1, which cannot be
  // greater than an index of 0 or more.
  EXPECT_GE(checking, 0);
  EXPECT_GT(failed, checking);
  EXPECT_GT(local, failed);
  EXPECT_FALSE(manager->sendAnalytics);
  EXPECT_EQ(manager->remote_Data.size(), 2u) << "the two documents, from the template";
  EXPECT_TRUE(cap.Contains("Country check: no service address is set; no request is made."));
  EXPECT_TRUE(cap.Contains("Notification permission: no Android bridge; nothing to ask."));
  // Running without services is a normal state, so it may log information and warnings but nothing
  // at Error or above.
  for (const auto& l : cap.Lines()) EXPECT_LT(l.level, LogLevel::Error) << l.text;
}

// The shipped device classes, read at each threshold from both sides: a low-end device gets no MREC, static,
// rewarded-interstitial or app-open ads and 30 s between full-screen ads; any other gets every format and 1 s.
TEST_F(ServicesObjectTest, TheShippedTemplateGivesLowEndDevicesTheirOwnAds) {
  struct Case {
    const char* name;
    int ram, gpu;
    float battery;
    bool lowEnd;
  };
  // Each row moves one reading and leaves the others ordinary, so a wrong result points at one
  // threshold. The limits themselves count as low-end: 2048 does and 2049 does not. A battery of
  // -1 is below 0.20 as a number, yet must not count as low.
  const Case cases[] = {
      {"an ordinary phone", 4096, 1024, 0.8f, false},
      {"RAM at 2 GB", 2048, 1024, 0.8f, true},
      {"RAM just above", 2049, 1024, 0.8f, false},
      {"graphics at 512 MB", 4096, 512, 0.8f, true},
      {"graphics just above", 4096, 513, 0.8f, false},
      {"battery at 20 %", 4096, 1024, 0.20f, true},
      {"battery at 21 %", 4096, 1024, 0.21f, false},
      {"battery unknown", 4096, 1024, -1, false},
  };
  auto* go = vb::GameObject::Create("AdController");
  AddServicesObject(go);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases write the same static flags, so each gets a guard of its own that ends with the
    // loop body.
    StaticsGuard again;
    DeviceOverrides::SetOperatingSystem("Android OS 13 / API-33");
    DeviceOverrides::SetSystemMemorySize(c.ram);
    DeviceOverrides::SetGraphicsMemorySize(c.gpu);
    DeviceOverrides::SetBatteryLevel(c.battery);
    AdsAnalytics::applyDeviceSettings(go);  // what the controller's start-up does
    const bool on = !c.lowEnd;
    EXPECT_EQ(AdConstants::isLowEndDevice, c.lowEnd);
    EXPECT_TRUE(AdConstants::showBannerAd);
    EXPECT_TRUE(AdConstants::showAdaptiveBannerAd);
    EXPECT_TRUE(AdConstants::showInterstitialAd);
    EXPECT_TRUE(AdConstants::showRewardedAd);
    EXPECT_EQ(AdConstants::showNativeBannerAd, on);
    EXPECT_EQ(AdConstants::showStaticAd, on);
    EXPECT_EQ(AdConstants::showRewardedInterstitialAd, on);
    EXPECT_EQ(AdConstants::showApplovinAppOpen, on);
    EXPECT_EQ(AdConstants::showAdmobAppOpen, on);
    EXPECT_EQ(AdConstants::adDelay, c.lowEnd ? 30 : 1);
  }
  // The overrides are static too. The loop uses only EXPECT checks, so a failing case still
  // reaches this line.
  DeviceOverrides::Reset();
}
