// sim_native_ads.h: the native-ads SDK simulated: a holder's fetch gives an
// impression after a delay of real time, as the scenario scripts it.
//
//   vb::NativeAdsSimSettings s;  s.fetches = {{true, 1.0}, {false, 0}};  // the 2nd and later show nothing
//   vb::SimNativeAds sdk(s);     // NativeAdsSdk::Current() while it lives
//
// One `fetches` entry per fetch, the last repeating; none: every fetch
// gives an impression after 1 s. A holder destroyed meanwhile gets nothing.
// Traced as piece "nativeAds".
#pragma once

#include <memory>
#include <vector>

#include "platform/ads/native_ads.h"
#include "platform/engine/trace.h"

namespace vb {

struct NativeAdsSimSettings {
  struct Fetch {
    bool impression = true;
    double after = 1.0;  // seconds of real time
  };
  std::vector<Fetch> fetches;
};

class SimNativeAds : public NativeAdsSdk {
 public:
  explicit SimNativeAds(NativeAdsSimSettings settings = {});
  ~SimNativeAds() override;
  SimNativeAds(const SimNativeAds&) = delete;
  SimNativeAds& operator=(const SimNativeAds&) = delete;

  void Fetch(NativeAdHolder* holder) override;
  void ResetFetchCondition(NativeAdHolder* holder) override;

 private:
  NativeAdsSimSettings settings_;
  TracePiece trace_{"nativeAds"};
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  uint64_t fetches_ = 0;
};

}  // namespace vb
