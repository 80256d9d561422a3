// banner_sdk.h: the second ad SDK, used for the adaptive banner.
//
//   vb::BannerSdk& sdk = vb::BannerSdk::Current();
//   sdk.Initialize([](vb::InitializationStatus) { ... });   // may throw on failure
//   vb::AdSize size = sdk.GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(vb::AdSize::FullWidth);
//   auto view = sdk.CreateBannerView(unit, size, vb::AdPosition::Bottom);
//
// Without an installed SDK, Current() is the null one: initialisation never
// completes and its views never load.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/banner_view.h"

namespace vb {

struct AdSize {
  static constexpr int FullWidth = -1;
  int width = 320;
  int height = 50;
};

enum class AdPosition : int32_t { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct InitializationStatus {};

// An anchored adaptive banner's height in units for a width in units: in
// proportion to a 320 x 50 banner, at least 50 and at most 90 units or 15 %
// of the screen's height, as phones answer.
inline int AdaptiveBannerHeight(float widthUnits, float screenHeightUnits) {
  float most = screenHeightUnits * 0.15f < 90 ? screenHeightUnits * 0.15f : 90;
  if (most < 50) most = 50;
  float h = widthUnits * 50 / 320;
  return static_cast<int>(h < 50 ? 50 : h > most ? most : h);
}

class BannerSdk {
 public:
  virtual ~BannerSdk() = default;
  static BannerSdk& Current();
  static void SetCurrent(BannerSdk* sdk);

  // The completion runs on the main thread in a later frame.
  virtual void Initialize(std::function<void(InitializationStatus)> onComplete) = 0;
  virtual AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, AdPosition position) = 0;
};

class NullBannerSdk : public BannerSdk {
 public:
  void Initialize(std::function<void(InitializationStatus)>) override {}
  AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int) override { return {}; }
  std::shared_ptr<BannerView> CreateBannerView(const std::string&, AdSize, AdPosition) override {
    return std::make_shared<BannerView>();
  }
};

}  // namespace vb
