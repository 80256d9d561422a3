#include "scenes/services_object.h"

#include "ads/AdController.h"
#include "ads/AdsAnalytics.h"
#include "analytics/AdsSettings.h"
#include "analytics/CountryChecker.h"
#include "analytics/DeviceSettingsManager.h"
#include "analytics/GarbageMemoryManager.h"
#include "analytics/ZorbAnalysisManager.h"
#include "analytics/ZorbSessionAnalyticsManager.h"
#include "analytics/Zorb_NotificationPermission.h"
#include "platform/engine/object.h"
#include "platform/services/analytics_sink.h"

namespace {

// The eight flags are positional bools, so two swapped arguments still compile; check the order
// against this list when editing a row. appOpen feeds both app-open fields, so a row turns them on
// or off together.
AdsControl Control(int delay, bool banner, bool adaptive, bool native, bool staticAd, bool inter, bool rewarded,
                   bool rewardedInter, bool appOpen) {
  AdsControl c;
  c.AdDelay = delay;
  c.firstAppOpenAdSession = 2;
  c.banner = banner;
  c.adaptiveBanner = adaptive;
  c.native = native;
  c.staticAd = staticAd;
  c.interstitialAd = inter;
  c.RewardedAd = rewarded;
  c.RewardedInterstitialAd = rewardedInter;
  c.ApplovinAppOpenAd = appOpen;
  c.AdmobAppOpenAd = appOpen;
  return c;
}

}  // namespace

void FillDefaultAdsSettings(AdsSettings& settings) {
  DeviceSettings& d = settings.deviceSettings;
  d.platform = DeviceType::Android;
  // The device settings write the all-devices record over any device that is
  // not marked both low-end and ad-limited, so a crossed threshold marks both
  // and the limit record is the low-end one.
  DeviceLowMemorySettings lowEnd;
  lowEnd.lowEndDevice = true;
  lowEnd.limitAds = true;
  AndroidDevice any;
  any.os = AndroidOS::Any;
  any.deviceHardware.threshold_SystemMemory = 2048;
  any.deviceHardware.onLowMemorySettings = lowEnd;
  any.deviceHardware.threshold_GraphicsMemory = 512;
  any.deviceHardware.onlowGraphicsMemorySettings = lowEnd;
  // What the document gives an entry without its own battery threshold.
  any.deviceHardware.threshold_BatteryLevel = 20;
  any.deviceHardware.onLowBatterySettings = lowEnd;
  d.androidSettings = {any};
  d.allDevicesSettings = Control(1, true, true, true, true, true, true, true, true);
  d.lowEndDeviceSettings = Control(30, true, true, false, false, true, true, false, false);
  d.limitadsettings = d.lowEndDeviceSettings;
  d.lowMemorySettings = Control(30, true, false, false, false, true, true, false, false);
  settings.lowEndDevices.Devices = {};
}

// Call once per object: only DeviceSettingsManager is looked up before being added, the other
// components are added on each call.
void AddServicesObject(vb::GameObject* persistent) {
  if (!persistent) return;
  // The controller's start-up applies the device classes through the ad layer's hook.
  AdsAnalytics::applyDeviceSettings = [](vb::GameObject* go) {
    // A null object or one without the manager is skipped, so the hook can stay installed for
    // controllers elsewhere.
    if (auto* d = go ? go->GetComponent<DeviceSettingsManager>() : nullptr) d->ApplyDeviceSettings();
  };
  // The template sits on its own inactive child: it is data, copied at start.
  vb::GameObject* templateObject = vb::GameObject::Create("AdsSettings");
  templateObject->transform()->SetParent(persistent->transform(), false);
  templateObject->SetActive(false);
  AdsSettings* settingsTemplate = templateObject->AddComponent<AdsSettings>();
  FillDefaultAdsSettings(*settingsTemplate);

  auto* device = persistent->GetComponent<DeviceSettingsManager>();
  if (!device) device = persistent->AddComponent<DeviceSettingsManager>();
  device->_adsSettingsPrefab = settingsTemplate;

  auto* manager = persistent->AddComponent<ZorbAnalysisManager>();
  manager->adController = persistent->GetComponent<AdController>();
  // Revenue is what the studio reads first; the ad-kind events go to the engine's analytics only.
  manager->analyticsType = ZorbAnalysisManager::AnalyticsType::FIREBASE;

  auto* session = persistent->AddComponent<ZorbSessionAnalyticsManager>();
  // Milestones run minute by minute up to 5, then every 5 minutes up to 50.
  session->for1minutes = session->for2minutes = session->for3minutes = session->for4minutes = true;
  session->for5minutes = session->for10minutes = session->for15inutes = session->for20inutes = true;
  session->for25inutes = session->for30inutes = session->for35inutes = session->for40inutes = true;
  session->for45inutes = session->for50inutes = true;

  persistent->AddComponent<CountryChecker>();
  persistent->AddComponent<Zorb_NotificationPermission>();
  persistent->AddComponent<GarbageMemoryManager>();
  // The analytics file is written on pause and quit too, so a killed app loses little.
  persistent->AddComponent<vb::AnalyticsSinkFlusher>();
}
