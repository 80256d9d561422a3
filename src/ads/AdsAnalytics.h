// AdsAnalytics.h: how the ad layer reaches the analytics services, which
// sit above it. The services manager registers itself while it lives; ad
// code asks for the live one and does nothing when there is none.
//
//   class ZorbAnalysisManager : public vb::MonoBehaviour, public AdsAnalytics { ... };
//   AdsAnalytics::Register(this, this);         // in the manager's Awake
//   if (AdsAnalytics* a = AdsAnalytics::Live()) a->CustomEvent("Rate_US_5_Star");
#pragma once

#include <string>

#include "ads/AdController.h"
#include "platform/engine/object.h"

class AdsAnalytics {
 public:
  virtual void CustomEvent(const std::string& eventName) = 0;
  // A banner or an MREC has loaded.
  virtual void AdAnalysis(AdController::BannerAdTypes) {}

  // `alive` is the registering component: once it is destroyed, Live() is
  // nullptr without any unregistering. Register(nullptr, nullptr) clears.
  static void Register(AdsAnalytics* analytics, vb::Object* alive);
  static AdsAnalytics* Live();

 protected:
  ~AdsAnalytics() = default;
};
