// fake_banner_sdk.h: a banner SDK for ad tests. It records what is asked,
// keeps the initialisation's completion for the test to run (as a later
// frame would), and can throw from Initialize like a broken SDK.
//
//   FakeBannerSdk sdk;                 // installed while it lives
//   manager->InitializeAdMob();
//   sdk.Complete();                    // the SDK is ready
//   EXPECT_EQ(sdk.views.size(), 1u);  EXPECT_EQ(sdk.views[0]->loads, 1);
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ads/banner_sdk.h"

class FakeBannerView : public vb::BannerView {
 public:
  void LoadAd() override { ++loads; }
  int loads = 0;
  std::string unit;
  vb::AdSize size;
  vb::AdPosition position = vb::AdPosition::Top;
};

class FakeBannerSdk : public vb::BannerSdk {
 public:
  FakeBannerSdk() { vb::BannerSdk::SetCurrent(this); }
  ~FakeBannerSdk() override { vb::BannerSdk::SetCurrent(nullptr); }

  int initializeCalls = 0;
  std::string throwMessage;  // Initialize throws this when set
  std::function<void(vb::InitializationStatus)> onComplete;
  int sizeWidthAsked = 0;
  std::vector<std::shared_ptr<FakeBannerView>> views;

  // Runs the kept completion, as the SDK would once ready.
  void Complete() {
    if (onComplete) onComplete(vb::InitializationStatus{});
  }

  void Initialize(std::function<void(vb::InitializationStatus)> done) override {
    ++initializeCalls;
    if (!throwMessage.empty()) throw std::runtime_error(throwMessage);
    onComplete = std::move(done);
  }
  vb::AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) override {
    sizeWidthAsked = width;
    return {1080, 168};
  }
  std::shared_ptr<vb::BannerView> CreateBannerView(const std::string& unit, vb::AdSize size,
                                                   vb::AdPosition position) override {
    auto v = std::make_shared<FakeBannerView>();
    v->unit = unit;
    v->size = size;
    v->position = position;
    views.push_back(v);
    return v;
  }
};
