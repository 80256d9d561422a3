// DeviceSettingsManager.h: decides once, when the ad controller starts,
// which ad formats this device may show and the pause between full-screen
// ads, from a device-settings document: entries per Android version with
// RAM, graphics-memory and battery thresholds that mark the device low-end
// and/or ad-limited, and the ad-control records applied for each class.
// A device without a battery reading is never low on battery.
//
//   auto* d = persistent->AddComponent<DeviceSettingsManager>();
//   d->_adsSettingsPrefab = templateComponent;       // AdsSettings.h
//   d->deviceSettingsJson = "";                      // empty: the template's own settings
//   d->ApplyDeviceSettings();                        // the ad controller's start-up calls this
//
// A document that does not read keeps the ad switches as they are, with one
// warning. Inside a document that reads, every part falls back on its own:
// an unknown platform or version name skips that part, a missing ad-control
// record keeps the template's, a negative delay keeps the record's.
#pragma once

#include <string>

#include "analytics/AdsSettings.h"
#include "platform/engine/object.h"

class DeviceSettingsManager : public vb::MonoBehaviour {
 public:
  vb::Ref<AdsSettings> _adsSettingsPrefab;
  vb::Ref<AdsSettings> _adsSettings;
  std::string deviceSettingsJson;

  // Read-only mirrors of the outcome.
  bool lowEndDeviceSettings = false;
  bool LimitAdsDeviceSettings = false;
  bool LowMemoryAdsSettings = false;
  bool ShowBanner = false;
  bool ShowNativeBanner = false;
  bool ShowStatic = false;
  bool ShowInterstitial = false;
  bool ShowRewarded = false;
  bool ShowRewardedInterstitial = false;
  bool showAppOpenAd = false;

  void ApplyDeviceSettings();
  void CheckDevice();
  void SetAdsControl(const DeviceLowMemorySettings& lowmemorySettings);
  void ApplyDeviceModelSettings(const std::string& json);
  void ApplyLowMemorySettings();

  bool showProperties() const { return showProperity; }

 private:
  void ApplyAllAdsSettings();
  void ShowReadOnlyProperties();
  static std::string GetAndroidOSName(const AndroidDevice& androidDevice);
  // The three threshold checks on currentAndroidDevice; true when one applied.
  bool CheckThresholds(const std::string& label);
  // The document onto the copy's settings; false when it does not read.
  bool ReadDocument(const std::string& text, DeviceSettings& settings);
  static void CopyToAdConstants(const AdsControl& control);

  AndroidDevice currentAndroidDevice;
  IOSDevice currentIosDevice;
  LowEndDevices lowendDevices;
  bool showProperity = false;
};
