/*
 * Sorts the device into a class by OS version, memory, battery and model name, and copies the
 * matching set of ad switches into AdConstants. ApplyDeviceSettings clones the template, lays the
 * JSON document over it through ReadDocument and runs CheckDevice, which compares thresholds and
 * raises the shared isLowEndDevice and limitAds flags through SetAdsControl. Unless both flags are
 * up, the all-devices set is applied after that. ApplyLowMemorySettings and
 * ApplyDeviceModelSettings act on the same clone and overwrite the same switches, so the last call
 * decides.
 */
#include "analytics/DeviceSettingsManager.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "ads/AdConstants.h"
#include "analytics/RemoteText.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"

using vb::Debug;

namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// Takes unsigned char because std::tolower is undefined for negative values, which a plain char
// can give for non-ASCII bytes.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The order must follow the enumeration's values, because EnumFrom casts a name's position to the
// enumeration: "Android_10" is at position 9, and AndroidOS::Android_10 is 9. A new version needs
// an entry in both.
constexpr const char* kAndroidNames[] = {"Any",         "Android_5_0", "Android_5_1", "Android_6_0",
                                         "Android_7_0", "Android_7_1", "Android_8_0", "Android_8_1",
                                         "Android_9_0", "Android_10",  "Android_11",  "Android_12"};
constexpr const char* kIosNames[] = {"Any", "IOS_11", "IOS_12", "IOS_13", "IOS_14", "IOS_15", "IOS_16"};
constexpr const char* kPlatformNames[] = {"Android", "Ios"};

// An enumeration member given by its exact name, or by its number (the
// template is written with numbers).
template <class E, size_t N>
std::optional<E> EnumFrom(const vb::Json& j, const char* const (&names)[N]) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    for (size_t i = 0; i < N; ++i)
      if (s == names[i]) return static_cast<E>(i);
    return std::nullopt;
  }
  if (j.is_number_integer()) {
    // With the 12 Android names, 0 to 11 are accepted and 12 or -1 gives no value, so a number
    // outside the enumeration is never cast.
    const auto v = j.get<int64_t>();
    if (v >= 0 && v < static_cast<int64_t>(N)) return static_cast<E>(v);
  }
  return std::nullopt;
}

void ReadControl(const vb::Json& doc, const char* name, AdsControl& control) {
  auto it = doc.find(name);
  if (it == doc.end()) return;
  if (!it->is_object()) {
    Debug::LogWarning(std::string("Device settings: '") + name + "' is not an object; kept the template's.");
    return;
  }
  // Reading goes into a copy that starts with the present values, so members the document leaves
  // out keep them, and control still holds the old delay for the check below.
  AdsControl read = control;
  vb::json_detail::Read(*it, read);
  // Only the delay is refused; the other members read from the document are still taken.
  if (read.AdDelay < 0) {
    Debug::LogWarning(std::string("Device settings: '") + name + "' AdDelay is negative; kept " +
                      std::to_string(control.AdDelay) + ".");
    read.AdDelay = control.AdDelay;
  }
  control = read;
}

template <class Device, class E, size_t N>
std::vector<Device> ReadDevices(const vb::Json& doc, const char* member, const char* const (&names)[N]) {
  // Nothing is merged with the template here: a missing or wrongly typed member returns an empty
  // list, and the caller puts that in place of the template's entries.
  std::vector<Device> out;
  auto it = doc.find(member);
  if (it == doc.end()) return out;
  if (!it->is_array()) {
    Debug::LogWarning(std::string("Device settings: '") + member + "' is not an array; no entries read.");
    return out;
  }
  for (const auto& e : *it) {
    if (!e.is_object()) {
      Debug::LogWarning(std::string("Device settings: an entry of '") + member + "' is not an object; skipped.");
      continue;
    }
    auto osIt = e.find("os");
    // A missing os and an unknown one are handled alike: the entry is dropped and the rest of the
    // array is still read.
    std::optional<E> os = osIt == e.end() ? std::nullopt : EnumFrom<E>(*osIt, names);
    if (!os) {
      Debug::LogWarning(std::string("Device settings: an entry of '") + member + "' has an unknown os " +
                        RemoteText::ForLog(osIt == e.end() ? std::string("(none)") : osIt->dump(), 64) +
                        "; skipped.");
      continue;
    }
    DeviceJson entry;
    vb::json_detail::Read(e, entry);
    Device d;
    d.os = *os;
    d.deviceHardware = entry.deviceHardware;
    // The threshold beside os wins over the one inside deviceHardware. An entry with 35 inside its
    // hardware record and none beside os ends up with 20, the default of DeviceJson.
    d.deviceHardware.threshold_BatteryLevel = entry.threshold_BatteryLevel;
    out.push_back(d);
  }
  return out;
}

}  // namespace

bool DeviceSettingsManager::ReadDocument(const std::string& text, DeviceSettings& settings) {
  // The last argument turns parse exceptions off, so malformed text comes back as a discarded
  // value and is caught by the next test.
  const vb::Json doc = vb::Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogWarning("Device settings document does not read as a JSON object; the ad switches keep their values: " +
                      RemoteText::ForLog(text, 200));
    return false;
  }
  // The platform does not fall back to the template's: a missing or unknown one gives Android.
  settings.platform = DeviceType::Android;
  if (auto it = doc.find("platform"); it != doc.end()) {
    if (auto p = EnumFrom<DeviceType>(*it, kPlatformNames))
      settings.platform = *p;
    else
      Debug::LogWarning("Device settings: unknown platform " + RemoteText::ForLog(it->dump(), 64) + "; Android assumed.");
  }
  settings.androidSettings = ReadDevices<AndroidDevice, AndroidOS>(doc, "androidSettings", kAndroidNames);
  settings.iosSettings = ReadDevices<IOSDevice, IOSOS>(doc, "iosSettings", kIosNames);
  ReadControl(doc, "allDevicesSettings", settings.allDevicesSettings);
  ReadControl(doc, "lowEndDeviceSettings", settings.lowEndDeviceSettings);
  ReadControl(doc, "limitadsettings", settings.limitadsettings);
  ReadControl(doc, "lowMemorySettings", settings.lowMemorySettings);
  return true;
}

void DeviceSettingsManager::ApplyDeviceSettings() {
  if (!_adsSettingsPrefab && deviceSettingsJson.empty()) {
    Debug::LogWarning("Device settings: no template and no document; the ad switches keep their values.");
    return;
  }
  // A repeated call replaces the earlier clone, so one settings object at most stays in use.
  if (_adsSettings) vb::Object::Destroy(_adsSettings->gameObject());
  vb::GameObject* copy = vb::GameObject::Create("AdsSettings(Clone)");
  copy->transform()->SetParent(transform(), false);
  AdsSettings* settings = copy->AddComponent<AdsSettings>();
  if (_adsSettingsPrefab) {
    settings->deviceSettings = _adsSettingsPrefab->deviceSettings;
    settings->lowEndDevices = _adsSettingsPrefab->lowEndDevices;
  }
  _adsSettings = settings;

  // Without a document, the template is written out as one, so both cases go through the same
  // reader. The text stays in the member, and a later call reads it as the document.
  if (deviceSettingsJson.empty()) deviceSettingsJson = vb::JsonUtility::ToJson(settings->deviceSettings);
  // The document is read into a local, so text that fails to parse leaves the clone with the
  // template's values, and the return skips CheckDevice.
  DeviceSettings read = settings->deviceSettings;
  if (!ReadDocument(deviceSettingsJson, read)) return;
  settings->deviceSettings = read;
  CheckDevice();
}

// The names are searched for inside the system's own OS string: "Android OS 10" is found in
// "Android OS 10 / API-29". Any gives an empty string, which CheckDevice must skip because an
// empty string is found in every text.
std::string DeviceSettingsManager::GetAndroidOSName(const AndroidDevice& androidDevice) {
  switch (androidDevice.os) {
    case AndroidOS::Android_5_0: return "Android OS 5.0";
    case AndroidOS::Android_5_1: return "Android OS 5.1";
    case AndroidOS::Android_6_0: return "Android OS 6.0";
    case AndroidOS::Android_7_0: return "Android OS 7.0";
    case AndroidOS::Android_7_1: return "Android OS 7.1";
    case AndroidOS::Android_8_0: return "Android OS 8.0";
    case AndroidOS::Android_8_1: return "Android OS 8.1";
    case AndroidOS::Android_9_0: return "Android OS 9.0";
    case AndroidOS::Android_10: return "Android OS 10";
    case AndroidOS::Android_11: return "Android OS 11";
    case AndroidOS::Android_12: return "Android OS 12";
    default: return "";
  }
}

// Tests the entry that CheckDevice has just put in currentAndroidDevice, so that must be set
// first. The three tests are independent and run in a fixed order; each hit calls SetAdsControl
// again. The result says that some threshold was met, even if the record for it raises no flag.
bool DeviceSettingsManager::CheckThresholds(const std::string& label) {
  const DeviceHardwareSettings& hw = currentAndroidDevice.deviceHardware;
  bool applied = false;
  // Equality counts as low: 2048 MB against a threshold of 2048 is a hit.
  if (vb::SystemInfo::systemMemorySize() <= hw.threshold_SystemMemory) {
    Debug::Log("========== " + label + " Has low Ram than threshold =============");
    SetAdsControl(hw.onLowMemorySettings);
    applied = true;
  }
  if (vb::SystemInfo::graphicsMemorySize() <= hw.threshold_GraphicsMemory) {
    Debug::Log("========== " + label + " Has low Graphics than threshold =============");
    SetAdsControl(hw.onlowGraphicsMemorySettings);
    applied = true;
  }
  // -1 is no reading (a desktop has no battery): only a level that is known can be low.
  const float battery = vb::SystemInfo::batteryLevel();
  // The threshold is a percentage and the reading a fraction: 20 becomes 0.20, so a level of 0.15
  // is low and 0.5 is not.
  if (battery >= 0 && battery <= static_cast<float>(hw.threshold_BatteryLevel) / 100.0f) {
    Debug::Log("========== " + label + " Has low Battery than threshold =============");
    SetAdsControl(hw.onLowBatterySettings);
    applied = true;
  }
  return applied;
}

void DeviceSettingsManager::CheckDevice() {
  if (!_adsSettings) return;
  DeviceSettings& settings = _adsSettings->deviceSettings;
  settings.platform = DeviceType::Android;
  const std::string os = vb::SystemInfo::operatingSystem();
  bool applied = false;
  for (const AndroidDevice& entry : settings.androidSettings) {
    const std::string version = GetAndroidOSName(entry);
    if (version.empty()) continue;
    if (os.find(version) == std::string::npos) continue;
    Debug::Log("========== " + version + " Detected =============");
    currentAndroidDevice = entry;
    // The call stands on the left of || so that it runs for each matching entry; the other way
    // round, the first hit would stop later entries from being checked.
    applied = CheckThresholds(version) || applied;
  }
  // The Any entries are a fallback for when no threshold was met, which includes a version that
  // matched but passed all its checks.
  if (!applied) {
    for (const AndroidDevice& entry : settings.androidSettings) {
      if (entry.os != AndroidOS::Any) continue;
      currentAndroidDevice = entry;
      CheckThresholds("Any");
    }
  }
  if (!(AdConstants::isLowEndDevice && AdConstants::limitAds)) ApplyAllAdsSettings();
  ShowReadOnlyProperties();
}

void DeviceSettingsManager::CopyToAdConstants(const AdsControl& c) {
  AdConstants::showBannerAd = c.banner;
  AdConstants::showAdaptiveBannerAd = c.adaptiveBanner;
  AdConstants::showNativeBannerAd = c.native;
  AdConstants::showStaticAd = c.staticAd;
  AdConstants::showInterstitialAd = c.interstitialAd;
  AdConstants::showRewardedAd = c.RewardedAd;
  AdConstants::showRewardedInterstitialAd = c.RewardedInterstitialAd;
  AdConstants::showApplovinAppOpen = c.ApplovinAppOpenAd;
  AdConstants::showAdmobAppOpen = c.AdmobAppOpenAd;
  AdConstants::adDelay = c.AdDelay;
}

void DeviceSettingsManager::SetAdsControl(const DeviceLowMemorySettings& lowmemorySettings) {
  // Flags are only raised here, never lowered, so a class given by one check survives the later
  // ones. They are raised even before a clone exists, and a later CheckDevice then finds them set.
  if (lowmemorySettings.lowEndDevice) AdConstants::isLowEndDevice = true;
  if (lowmemorySettings.limitAds) AdConstants::limitAds = true;
  if (!_adsSettings) return;
  const DeviceSettings& settings = _adsSettings->deviceSettings;
  // The tests read the shared flags and not the argument, so a flag raised earlier counts again.
  // The limit set is copied second and wins: if low RAM raised isLowEndDevice and low battery then
  // raises limitAds, the switches end with limitadsettings.
  if (AdConstants::isLowEndDevice) {
    Debug::Log("========== Applying Low End Settings =============");
    CopyToAdConstants(settings.lowEndDeviceSettings);
  }
  if (AdConstants::limitAds) {
    Debug::Log("========== Applying limit Ads Settings =============");
    CopyToAdConstants(settings.limitadsettings);
  }
}

void DeviceSettingsManager::ApplyAllAdsSettings() {
  Debug::Log("applying all settings");
  const AdsControl& c = _adsSettings->deviceSettings.allDevicesSettings;
  AdConstants::showBannerAd = c.banner;
  AdConstants::showNativeBannerAd = c.native;
  AdConstants::showStaticAd = c.staticAd;
  AdConstants::showInterstitialAd = c.interstitialAd;
  AdConstants::showRewardedAd = c.RewardedAd;
  AdConstants::showRewardedInterstitialAd = c.RewardedInterstitialAd;
  AdConstants::showApplovinAppOpen = c.ApplovinAppOpenAd;
  AdConstants::adDelay = c.AdDelay;
  Debug::Log("applied all settings");
}

// Copies the switches into this component's members and logs them. It is a snapshot: a later
// change to AdConstants does not show in them until this runs again.
void DeviceSettingsManager::ShowReadOnlyProperties() {
  showProperity = true;
  lowEndDeviceSettings = AdConstants::isLowEndDevice;
  LimitAdsDeviceSettings = AdConstants::limitAds;
  ShowBanner = AdConstants::showBannerAd;
  ShowNativeBanner = AdConstants::showNativeBannerAd;
  ShowStatic = AdConstants::showStaticAd;
  ShowInterstitial = AdConstants::showInterstitialAd;
  ShowRewarded = AdConstants::showRewardedAd;
  ShowRewardedInterstitial = AdConstants::showRewardedInterstitialAd;
  showAppOpenAd = AdConstants::showApplovinAppOpen;
  Debug::Log(std::string("<================ Current Ads Settings ================>\nIs Low End: ") +
             TrueFalse(AdConstants::isLowEndDevice) + "\nIs Limit Ads: " + TrueFalse(AdConstants::limitAds) +
             "\nIs Low Memory Ads: " + TrueFalse(LowMemoryAdsSettings) +
             "\nShow Banner Ads: " + TrueFalse(AdConstants::showBannerAd) +
             "\nshow Native Banner Ad: " + TrueFalse(AdConstants::showNativeBannerAd) +
             "\nShow Static Ad: " + TrueFalse(AdConstants::showStaticAd) +
             "\nShow Interstitial Ad: " + TrueFalse(AdConstants::showInterstitialAd) +
             "\nShow Rewarded Ad: " + TrueFalse(AdConstants::showRewardedAd) +
             "\nShow Rewarded Interstitial Ad: " + TrueFalse(AdConstants::showRewardedInterstitialAd) +
             "\nShow App Open Ad: " + TrueFalse(AdConstants::showApplovinAppOpen) +
             "\n<================ End ================>");
}

void DeviceSettingsManager::ApplyLowMemorySettings() {
  if (!_adsSettings) return;
  Debug::Log("========== Applying Low Memory Ads Settings =============");
  LowMemoryAdsSettings = true;
  // Replaces the switches whatever class the device is in, but leaves isLowEndDevice and limitAds
  // as they were.
  CopyToAdConstants(_adsSettings->deviceSettings.lowMemorySettings);
}

void DeviceSettingsManager::ApplyDeviceModelSettings(const std::string& json) {
  // Parsed into a local first, so unreadable text leaves the previous list in place.
  LowEndDevices read;
  if (!vb::JsonUtility::FromJsonOverwrite(json, read)) {
    Debug::LogWarning("Low-end device list does not read as a JSON object: " + RemoteText::ForLog(json, 200));
    return;
  }
  lowendDevices = read;
  const DeviceType platform = _adsSettings ? _adsSettings->deviceSettings.platform : DeviceType::Android;
  const std::string model = vb::SystemInfo::deviceModel();
  const std::string subject = platform == DeviceType::Ios ? vb::SystemInfo::operatingSystem() : model;
  Debug::Log("========== Current Device: " + subject + RemoteText::ForLog(json, 200) + " =============");
  // Both sides are lowered and an entry may match any part of the name: "sm-a10" is found in
  // "samsung SM-A105F". A short entry therefore covers a whole family of models.
  const std::string lowered = Lower(subject);
  for (const std::string& entry : lowendDevices.Devices) {
    // An empty entry is in every name; it names no device.
    if (entry.empty() || lowered.find(Lower(entry)) == std::string::npos) continue;
    Debug::Log("========== " + model + " Falls in low End Devices =============");
    DeviceLowMemorySettings low;
    // limitAds stays false in this record, so a listed model raises only the low-end flag; a
    // limitAds raised earlier still has its set applied last.
    low.lowEndDevice = true;
    SetAdsControl(low);
    // One match is enough, since further ones would copy the same settings again.
    break;
  }
}
