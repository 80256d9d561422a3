/*
 * Simulates an ad SDK's adaptive banner, taking load results and payments from a script and
 * drawing the banner on an overlay. The SDK hands out views that the caller owns, and each view
 * reaches back into the SDK for settings, the load counter and the trace. A load's result arrives
 * in a later posted event, and a view pays and is drawn only once it is both loaded and shown. All
 * views share one overlay object, whose current owner the SDK remembers through a weak pointer.
 */
#include "platform/ads/sim_banner_sdk.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/sim_events.h"
#include "platform/ui/sim_overlay.h"

namespace vb {

// Keeps a raw SDK pointer beside a weak handle on the SDK's life, because a caller may hold the
// view longer than the SDK exists. Each public call therefore tests Alive() before it touches
// sdk_.
class SimBannerSdk::View : public BannerView, public std::enable_shared_from_this<View> {
 public:
  View(SimBannerSdk* sdk, std::weak_ptr<int> sdkLife, std::string unit, AdSize size, AdPosition position)
      : sdk_(sdk), sdkLife_(std::move(sdkLife)), unit_(std::move(unit)), size_(size), position_(position) {}
  ~View() override { SimEvents::Cancel(pending_); }

  void LoadAd() override {
    if (!Alive()) return;
    sdk_->trace_.Call("LoadAd", {{"unit", unit_}});
    if (destroyed_) return;
    // The load number is taken at the call and counted across all views of this SDK, so two views
    // loading in turn use entries 0 and 1.
    SimLoadOutcome o = sdk_->settings_.views.Load(sdk_->settings_.seed, 0, sdk_->loads_++);
    // A failed init still uses up an entry and keeps its latency; just the result is forced to a
    // failure.
    if (sdk_->settings_.initResult != BannerSdkSimSettings::Init::Ok) o.ok = false;
    std::weak_ptr<View> self = weak_from_this();
    const bool sdkDown = sdk_->settings_.initResult != BannerSdkSimSettings::Init::Ok;
    pending_ = SimEvents::Post(o.latency, [self, o, sdkDown] {
      auto v = self.lock();
      if (!v || !v->Alive() || v->destroyed_) return;
      if (o.ok) {
        v->loaded_ = true;
        v->sdk_->trace_.Event("Loaded", {{"unit", v->unit_}});
        v->OnBannerAdLoaded();
        if (v->shown_) v->Impression();
        v->Draw();
      } else {
        std::string why = sdkDown ? "Banner SDK is not initialized" : "No fill";
        v->sdk_->trace_.Event("LoadFailed", {{"unit", v->unit_}, {"message", why}});
        v->OnBannerAdLoadFailed(LoadAdError{why});
      }
    }, sdkLife_);
  }
  void Show() override {
    if (!Alive()) return;
    sdk_->trace_.Call("Show", {{"unit", unit_}});
    const bool was = shown_;
    BannerView::Show();
    // Compares the flag before and after the base call, so showing a banner that is already on
    // screen does not pay again.
    if (shown_ && !was && loaded_) Impression();
    Draw();
  }
  void Hide() override {
    if (!Alive()) return;
    sdk_->trace_.Call("Hide", {{"unit", unit_}});
    BannerView::Hide();
    Draw();
  }
  float GetHeightInPixels() override {
    if (!Alive()) return 0;
    return size_.height * (sdk_->settings_.density > 0 ? sdk_->settings_.density : 1);
  }
  void Destroy() override {
    if (!Alive()) return;
    sdk_->trace_.Call("Destroy", {{"unit", unit_}});
    BannerView::Destroy();
    SimEvents::Cancel(pending_);
    Draw();
  }

 private:
  bool Alive() const { return !sdkLife_.expired(); }
  void Impression() {
    std::weak_ptr<View> self = weak_from_this();
    SimEvents::Post(0, [self] {
      auto v = self.lock();
      if (!v || !v->Alive() || v->destroyed_) return;
      // Dollars to millionths: 0.0004 becomes 400. Rounding matters, since a product landing just
      // under 400 would be cut to 399 by the cast alone.
      int64_t micros = static_cast<int64_t>(std::llround(v->sdk_->settings_.views.revenue * 1e6));
      v->sdk_->trace_.Event("Paid", {{"unit", v->unit_}, {"valueMicros", micros}, {"currency", "USD"}});
      v->OnAdPaid(AdValue{micros, "USD"});
    }, sdkLife_);
  }
  void Draw() {
    const bool visible = shown_ && loaded_ && !destroyed_;
    auto current = sdk_->drawn_.lock();
    if (!visible) {
      // A view that is not visible may clear the overlay only if it is the one drawn there;
      // otherwise hiding one view would erase another's banner.
      if (current.get() == this) {
        SimOverlay::Remove("/SimAds/adaptiveBanner");
        sdk_->drawn_.reset();
      }
      return;
    }
    Canvas* c = SimOverlay::Canvas("SimAds");
    if (!c) return;
    SimOverlay::Remove("/SimAds/adaptiveBanner");
    sdk_->drawn_ = shared_from_this();
    const float d = sdk_->settings_.density > 0 ? sdk_->settings_.density : 1;
    Vector2 px{size_.width * d, size_.height * d};
    Image* img = CreateImage(c->transform(), "adaptiveBanner", {0.3f, 0.75f, 0.95f, 1}, px);
    SimOverlay::KeepFullScreenOnTop(c->transform());
    // In the mediation SDK's anchor numbers: 0 top left .. 8 bottom right.
    int anchor = 7;
    switch (position_) {
      case AdPosition::Top: anchor = 1; break;
      case AdPosition::TopLeft: anchor = 0; break;
      case AdPosition::TopRight: anchor = 2; break;
      case AdPosition::BottomLeft: anchor = 6; break;
      case AdPosition::BottomRight: anchor = 8; break;
      // Center is 3, not 4: the numbers do not run row by row through a grid.
      case AdPosition::Center: anchor = 3; break;
      case AdPosition::Bottom: anchor = 7; break;
    }
    SimOverlay::PlaceInSafeArea(RectTransform::Of(img), anchor);
    Text* t = CreateText(img->transform(), "label", "Adaptive banner ad", static_cast<int>(18 * d), px);
    RectTransform::Of(t)->StretchToParent();
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color::Black();
  }

  SimBannerSdk* sdk_;
  std::weak_ptr<int> sdkLife_;
  std::string unit_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  uint64_t pending_ = 0;
};

SimBannerSdk::SimBannerSdk(BannerSdkSimSettings settings) : settings_(std::move(settings)) { BannerSdk::SetCurrent(this); }

SimBannerSdk::~SimBannerSdk() {
  // Another SDK may have been installed since, so the registration is cleared only if it is still
  // this one.
  if (&BannerSdk::Current() == this) BannerSdk::SetCurrent(nullptr);
  if (!drawn_.expired()) SimOverlay::Remove("/SimAds/adaptiveBanner");
}

void SimBannerSdk::Initialize(std::function<void(InitializationStatus)> onComplete) {
  trace_.Call("Initialize");
  switch (settings_.initResult) {
    case BannerSdkSimSettings::Init::Throw:
      throw std::runtime_error("banner SDK: initialization failed");
    case BannerSdkSimSettings::Init::Fail:
      return;  // the completion never comes
    case BannerSdkSimSettings::Init::Ok:
      break;
  }
  SimEvents::Post(settings_.initLatency, [this, onComplete = std::move(onComplete)] {
    initialized_ = true;
    trace_.Event("InitializationComplete");
    if (onComplete) onComplete(InitializationStatus{});
  }, life_);
}

AdSize SimBannerSdk::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
  const float d = settings_.density > 0 ? settings_.density : 1;
  Engine* e = Engine::Current();
  PixelRect safe = e ? e->screenArea.SafeArea(float(e->screenWidth), float(e->screenHeight)) : PixelRect{0, 0, 1280, 720};
  AdSize s;
  // Pixels become density-independent units: a safe width of 1280 at density 2 gives 640. A
  // negative width other than FullWidth becomes 0.
  s.width = width == AdSize::FullWidth ? static_cast<int>(safe.width / d) : std::max(width, 0);
  s.height = AdaptiveBannerHeight(static_cast<float>(s.width), safe.height / d);
  trace_.Call("GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth",
              {{"width", width}, {"answer", {s.width, s.height}}});
  return s;
}

std::shared_ptr<BannerView> SimBannerSdk::CreateBannerView(const std::string& unit, AdSize size, AdPosition position) {
  trace_.Call("CreateBannerView", {{"unit", unit}, {"size", {size.width, size.height}}, {"position", static_cast<int>(position)}});
  // The view takes weak and shared pointers to itself, so it must be created through a shared_ptr.
  return std::make_shared<View>(this, life_, unit, size, position);
}

}  // namespace vb
