// AdsAnalytics.h: how the ad layer reaches the analytics services, which
// sit above it. The services manager registers itself while it lives; ad
// code asks for the live one and does nothing when there is none.
//
//   class ZorbAnalysisManager : public vb::MonoBehaviour, public AdsAnalytics { ... };
//   AdsAnalytics::Register(this, this);         // in the manager's Awake
//   if (AdsAnalytics* a = AdsAnalytics::Live()) a->CustomEvent("Rate_US_5_Star");
//   if (AdsAnalytics* a = AdsAnalytics::Live()) a->PaidAdAnalytics("Rewarded", adInfo);
//
// The device-class settings live above the ads too: the analytics layer
// installs `applyDeviceSettings`, which the ad controller calls on its own
// object at start-up (nothing happens while it is empty).
//   AdsAnalytics::applyDeviceSettings = [](vb::GameObject* go) {
//     if (auto* d = go->GetComponent<DeviceSettingsManager>()) d->ApplyDeviceSettings();
//   };
#pragma once

#include <functional>
#include <string>

#include "ads/AdController.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/engine/object.h"

class AdsAnalytics {
 public:
  virtual void CustomEvent(const std::string& eventName) = 0;
  // One ad shown, keyed by its type.
  virtual void AdAnalysis(AdController::AdType) {}
  // A banner or an MREC has loaded.
  virtual void AdAnalysis(AdController::BannerAdTypes) {}
  // The revenue of one impression; adString is "Banner", "Native",
  // "Interstitial", "Rewarded" or "App_Open".
  virtual void PaidAdAnalytics(const std::string&, const vb::MaxAdInfo&) {}

  // `alive` is the registering component: once it is destroyed, Live() is
  // nullptr without any unregistering. Register(nullptr, nullptr) clears.
  static void Register(AdsAnalytics* analytics, vb::Object* alive);
  static AdsAnalytics* Live();

  static inline std::function<void(vb::GameObject*)> applyDeviceSettings;

 protected:
  ~AdsAnalytics() = default;
};
