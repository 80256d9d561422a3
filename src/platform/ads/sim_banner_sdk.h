// sim_banner_sdk.h: the second ad SDK's adaptive banner, simulated.
//
//   vb::BannerSdkSimSettings s;  s.initResult = vb::BannerSdkSimSettings::Init::Throw;
//   vb::SimBannerSdk sdk(s);          // BannerSdk::Current() while it lives
//
// Initialize runs its completion after the init latency ("ok"), never
// ("fail": views then fail every load), or throws from the call ("throw").
// A view loads on LoadAd, one `loads` entry per call (last repeating,
// seeded defaults as the mediation SDK's), raises loaded or load failed in
// a later frame, and pays once per ad it puts on screen. It is drawn at the
// bottom of the "SimAds" overlay as "adaptiveBanner" while shown, loaded
// and not destroyed. Traced as piece "bannerSdk".
#pragma once

#include <memory>

#include "platform/ads/banner_sdk.h"
#include "platform/ads/sim_ad_script.h"
#include "platform/engine/trace.h"

namespace vb {

struct BannerSdkSimSettings {
  enum class Init { Ok, Fail, Throw };
  uint32_t seed = 1;
  double initLatency = 0.2;
  Init initResult = Init::Ok;
  float density = 1;
  SimFormatScript views;  // loads; revenue per impression
  BannerSdkSimSettings() { views.revenue = 0.0004; }
};

class SimBannerSdk : public BannerSdk {
 public:
  explicit SimBannerSdk(BannerSdkSimSettings settings = {});
  ~SimBannerSdk() override;
  SimBannerSdk(const SimBannerSdk&) = delete;
  SimBannerSdk& operator=(const SimBannerSdk&) = delete;

  void Initialize(std::function<void(InitializationStatus)> onComplete) override;
  AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, AdPosition position) override;

  bool initialized() const { return initialized_; }

 private:
  class View;
  friend class View;
  BannerSdkSimSettings settings_;
  TracePiece trace_{"bannerSdk"};
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  bool initialized_ = false;
  uint64_t loads_ = 0;
  std::weak_ptr<BannerView> drawn_;
};

}  // namespace vb
