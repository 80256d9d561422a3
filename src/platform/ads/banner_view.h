// banner_view.h: a banner view of the banner SDK (the adaptive banner).
//
// The simulated SDK draws nothing yet; a view keeps whether it is shown and
// whether it was destroyed, so the ad layer and tests can see what was asked.
//
//   auto view = std::make_shared<vb::BannerView>();
//   view->Show(); view->Hide(); view->Destroy();   // Show after Destroy does nothing
#pragma once

namespace vb {

class BannerView {
 public:
  void Show() {
    if (!destroyed_) shown_ = true;
  }
  void Hide() { shown_ = false; }
  void Destroy() {
    shown_ = false;
    destroyed_ = true;
  }
  bool shown() const { return shown_; }
  bool destroyed() const { return destroyed_; }

 private:
  bool shown_ = false;
  bool destroyed_ = false;
};

}  // namespace vb
