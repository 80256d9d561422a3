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
