// AdsSettings.h: the device-class settings template and its records: which
// ad formats each class of device may show, and the thresholds of RAM,
// graphics memory and battery per Android or iOS version that put a device
// in a class. The records read and write as JSON member by member (the
// member names are the document's names).
//
//   AdsSettings* t = go->AddComponent<AdsSettings>();
//   t->deviceSettings.allDevicesSettings.AdDelay = 30;
//   std::string json = vb::JsonUtility::ToJson(t->deviceSettings);
//
// DeviceSettingsJson is the document form of DeviceSettings: the
// enumerations by name, and a battery threshold per entry (20 when absent)
// that replaces the one inside its hardware record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/storage/json.h"

enum class DeviceType : int32_t { Android = 0, Ios = 1 };
enum class AndroidOS : int32_t {
  Any = 0,
  Android_5_0 = 1,
  Android_5_1 = 2,
  Android_6_0 = 3,
  Android_7_0 = 4,
  Android_7_1 = 5,
  Android_8_0 = 6,
  Android_8_1 = 7,
  Android_9_0 = 8,
  Android_10 = 9,
  Android_11 = 10,
  Android_12 = 11,
};
enum class IOSOS : int32_t { Any = 0, IOS_11 = 1, IOS_12 = 2, IOS_13 = 3, IOS_14 = 4, IOS_15 = 5, IOS_16 = 6 };

struct AdsControl {
  int32_t AdDelay = 0;
  int32_t firstAppOpenAdSession = 0;
  bool showAppOpenAfterEveryAd = false;
  bool banner = false;
  bool adaptiveBanner = false;
  bool native = false;
  bool staticAd = false;
  bool interstitialAd = false;
  bool RewardedAd = false;
  bool RewardedInterstitialAd = false;
  bool ApplovinAppOpenAd = false;
  bool AdmobAppOpenAd = false;
};
VB_JSON_RECORD(AdsControl, AdDelay, firstAppOpenAdSession, showAppOpenAfterEveryAd, banner, adaptiveBanner, native,
               staticAd, interstitialAd, RewardedAd, RewardedInterstitialAd, ApplovinAppOpenAd, AdmobAppOpenAd)

struct DeviceLowMemorySettings {
  bool lowEndDevice = false;
  bool limitAds = false;
};
VB_JSON_RECORD(DeviceLowMemorySettings, lowEndDevice, limitAds)

struct DeviceHardwareSettings {
  int32_t threshold_SystemMemory = 2048;
  DeviceLowMemorySettings onLowMemorySettings;
  int32_t threshold_GraphicsMemory = 512;
  DeviceLowMemorySettings onlowGraphicsMemorySettings;
  int32_t threshold_BatteryLevel = 0;
  DeviceLowMemorySettings onLowBatterySettings;
};
VB_JSON_RECORD(DeviceHardwareSettings, threshold_SystemMemory, onLowMemorySettings, threshold_GraphicsMemory,
               onlowGraphicsMemorySettings, threshold_BatteryLevel, onLowBatterySettings)

struct AndroidDevice {
  AndroidOS os = AndroidOS::Any;
  DeviceHardwareSettings deviceHardware;
};
VB_JSON_RECORD(AndroidDevice, os, deviceHardware)

struct IOSDevice {
  IOSOS os = IOSOS::Any;
  DeviceHardwareSettings deviceHardware;
};
VB_JSON_RECORD(IOSDevice, os, deviceHardware)

struct DeviceSettings {
  DeviceType platform = DeviceType::Android;
  std::vector<AndroidDevice> androidSettings;
  std::vector<IOSDevice> iosSettings;
  AdsControl allDevicesSettings;
  AdsControl lowEndDeviceSettings;
  AdsControl limitadsettings;
  AdsControl lowMemorySettings;
};
VB_JSON_RECORD(DeviceSettings, platform, androidSettings, iosSettings, allDevicesSettings, lowEndDeviceSettings,
               limitadsettings, lowMemorySettings)

struct DeviceJson {
  std::string os;
  DeviceHardwareSettings deviceHardware;
  int32_t threshold_BatteryLevel = 20;
};
VB_JSON_RECORD(DeviceJson, os, deviceHardware, threshold_BatteryLevel)

struct DeviceSettingsJson {
  std::string platform;
  std::vector<DeviceJson> androidSettings;
  std::vector<DeviceJson> iosSettings;
  AdsControl allDevicesSettings;
  AdsControl lowEndDeviceSettings;
  AdsControl limitadsettings;
  AdsControl lowMemorySettings;
};
VB_JSON_RECORD(DeviceSettingsJson, platform, androidSettings, iosSettings, allDevicesSettings, lowEndDeviceSettings,
               limitadsettings, lowMemorySettings)

struct LowEndDevicesRoot {
  std::vector<std::string> Devices;
};
VB_JSON_RECORD(LowEndDevicesRoot, Devices)

struct LowEndDevices {
  std::vector<std::string> Devices;
};
VB_JSON_RECORD(LowEndDevices, Devices)

// The template the scene sets; the device-settings component works on a copy.
class AdsSettings : public vb::MonoBehaviour {
 public:
  DeviceSettings deviceSettings;
  LowEndDevicesRoot lowEndDevices;
};
