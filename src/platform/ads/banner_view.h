// banner_view.h: a banner view of the banner SDK (the adaptive banner).
//
// The base class only keeps what was asked (shown, destroyed); an SDK
// derives from it to load and draw, and raises the events on the main
// thread in a later frame.
//
//   std::shared_ptr<vb::BannerView> view = vb::BannerSdk::Current().CreateBannerView(unit, size, vb::AdPosition::Bottom);
//   view->OnBannerAdLoaded += &Loaded;
//   view->LoadAd();  view->Show();  view->Hide();  view->Destroy();   // Show after Destroy does nothing
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/event.h"

namespace vb {

struct LoadAdError {
  std::string message;
  std::string GetMessage() const { return message; }
};

// Paid value in micro-units of the currency (1'000'000 = one unit).
struct AdValue {
  int64_t Value = 0;
  std::string CurrencyCode;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd() {}
  virtual void Show() {
    if (!destroyed_) shown_ = true;
  }
  virtual void Hide() { shown_ = false; }
  virtual void Destroy() {
    shown_ = false;
    destroyed_ = true;
  }
  // The view's height on screen in pixels; 0 when the SDK does not know it.
  virtual float GetHeightInPixels() { return 0; }
  bool shown() const { return shown_; }
  bool destroyed() const { return destroyed_; }

  Event<> OnBannerAdLoaded;
  Event<LoadAdError> OnBannerAdLoadFailed;
  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;
  Event<AdValue> OnAdPaid;

 protected:
  bool shown_ = false;
  bool destroyed_ = false;
};

}  // namespace vb
