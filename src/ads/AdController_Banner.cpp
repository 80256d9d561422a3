// The mediation banner strip and the MREC: their set-up when the SDK is
// ready, show and hide, the banner's reloads after failures, and the MREC
// placed at computed coordinates when the scene asks for it.
#include <cmath>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdsAnalytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

using vb::Debug;
using vb::MediationSdk;

namespace {

// An SDK that reports no density (or nonsense) must not divide by zero.
float ScreenDensity() {
  const float d = MediationSdk::Current().GetScreenDensity();
  // Infinity would pass the test against zero, hence the separate check for a finite value.
  return std::isfinite(d) && d > 0 ? d : 1.0f;
}

// The banner's height in density-independent units; 60 when it has none yet.
float BannerHeight() {
  const float h = MediationSdk::Current().GetBannerLayout(AdsIds::BannerAdUnitId()).height;
  return std::isfinite(h) && h > 0 ? h : 60.0f;
}

// The safe area in pixels: where the SDK places its views.
vb::PixelRect SafeArea() {
  vb::Engine* e = vb::Engine::Current();
  if (!e) return {0, 0, 1280, 720};
  return e->screenArea.SafeArea(static_cast<float>(e->screenWidth), static_cast<float>(e->screenHeight));
}

}  // namespace

// Tells whether the banner may be used at all; a load in progress does not matter here, only in
// IsBannerAdAvailable.
bool AdController::IsBannerAdReadyToLoad() {
  return !AdsIds::BannerAdUnitId().empty() && AdConstants::shouldDisplayAds() && AdConstants::showBannerAd &&
         isSdkInitialized;
}

// True does not mean that an ad has arrived: it also holds before the first request. It turns
// false from ShowBanner or LoadBanner until a loaded or failed event.
bool AdController::IsBannerAdAvailable() { return IsBannerAdReadyToLoad() && !isBannerAdisbeingLoaded; }

bool AdController::IsMRecBannerAdReadToLoad() {
  return !AdsIds::MRECBannerAdUnitId().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showNativeBannerAd && isSdkInitialized;
}

bool AdController::IsMRecBannerAdAvailable() { return IsMRecBannerAdReadToLoad() && !isMRECBannerAdisbeingLoaded; }

void AdController::InitializeBannerAds() {
  // As the set-up flag is raised only past these gates, a refused call can be repeated once they
  // open.
  if (bannerSetUp_ || !useBannerAd || !IsBannerAdReadyToLoad()) return;
  bannerSetUp_ = true;
  const std::string unit = AdsIds::BannerAdUnitId();
  MediationSdk& sdk = MediationSdk::Current();
  Debug::Log("-------- Initializing Banner ad --------");
  sdk.Banner.OnAdLoadedEvent += vb::Bind<&AdController::OnBannerAdLoadedEvent>(this);
  sdk.Banner.OnAdLoadFailedEvent += vb::Bind<&AdController::OnBannerAdLoadFailedEvent>(this);
  sdk.Banner.OnAdClickedEvent += vb::Bind<&AdController::OnBannerAdClickedEvent>(this);
  sdk.Banner.OnAdRevenuePaidEvent += vb::Bind<&AdController::OnBannerAdRevenuePaidEvent>(this);

  sdk.SetBannerWidth(unit, isSmartBanner ? static_cast<float>(vb::Screen::width()) : 320.0f);
  // Creating the banner does not count as showing it; the loaded event raises this flag.
  isBannerAdShowing = false;
  sdk.CreateBanner(unit, bannerPosition);
  // A starting placement only: ShowBanner replaces it with its caller's.
  sdk.SetBannerPlacement(unit, "Banner");
  if (isAdaptiveBanner) sdk.SetBannerExtraParameter(unit, "adaptive_banner", "true");
  // The colour is black either way; the alpha decides, 1 for a solid strip and 0 for a transparent
  // one.
  sdk.SetBannerBackgroundColor(unit, vb::MaxColor{0, 0, 0, shouldHaveBannerBg ? 1.0f : 0.0f});
}

void AdController::InitializeMRecAds() {
  const std::string unit = AdsIds::MRECBannerAdUnitId();
  if (mrecSetUp_ || unit.empty()) return;
  mrecSetUp_ = true;
  MediationSdk& sdk = MediationSdk::Current();
  Debug::Log("-------- Initializing MRec Banner Ad  --------");
  sdk.MRec.OnAdLoadedEvent += vb::Bind<&AdController::OnMRecAdLoadedEvent>(this);
  sdk.MRec.OnAdLoadFailedEvent += vb::Bind<&AdController::OnMRecAdLoadFailedEvent>(this);
  sdk.MRec.OnAdClickedEvent += vb::Bind<&AdController::OnMRecAdClickedEvent>(this);
  sdk.MRec.OnAdRevenuePaidEvent += vb::Bind<&AdController::OnMRecAdRevenuePaidEvent>(this);

  isMRECBannerAdShowing = false;
  mrecPlacement_ = vb::AdViewPlacement();
  mrecPlacement_.anchor = static_cast<int>(NativeBannerPos);
  if (customMrecPosition)
    CreateMrecAtCustomPos();
  else
    sdk.CreateMRec(unit, NativeBannerPos);
  sdk.SetMRecPlacement(unit, "MRec");
}

// Centred horizontally in the safe area; vertically at an offset from its
// top or bottom edge, either the scene's or one and a bit banner heights.
void AdController::CreateMrecAtCustomPos() {
  const float d = ScreenDensity();
  const vb::PixelRect safe = SafeArea();
  const float w = safe.width;
  const float h = safe.height;
  const float offset = useBannerHeightForMrecOffset ? 1.3f * BannerHeight() : mrecOffset;
  const float x = (w - 300.0f * d) * 0.5f / d;
  const float y = MrecPosition == CustomMrecPos::Bottom ? (h - 250.0f * d) / d - offset : offset;
  MediationSdk::Current().CreateMRec(AdsIds::MRECBannerAdUnitId(), x, y);
  mrecPlacement_.atXY = true;
  mrecPlacement_.x = x;
  mrecPlacement_.y = y;
}

void AdController::ShowBanner(const std::string& placement) {
  const std::string unit = AdsIds::BannerAdUnitId();
  if (unit.empty()) return;
  Debug::Log("-------- Showing Banner ad --------");
  isBannerAdisbeingLoaded = true;
  MediationSdk::Current().SetBannerPlacement(unit, placement);
  MediationSdk::Current().ShowBanner(unit);
  bannerWanted_ = true;
  ReportCoveredArea();
}

void AdController::HideBanner() {
  const std::string unit = AdsIds::BannerAdUnitId();
  if (unit.empty()) return;
  isBannerAdShowing = false;
  Debug::Log("-------- Hiding Banner ad --------");
  MediationSdk::Current().HideBanner(unit);
  bannerWanted_ = false;
  ReportCoveredArea();
}

// Also the target of the delayed retry in OnBannerAdLoadFailedEvent.
void AdController::LoadBanner() {
  const std::string unit = AdsIds::BannerAdUnitId();
  if (unit.empty()) return;
  Debug::Log("-------- Loading Banner ad --------");
  isBannerAdisbeingLoaded = true;
  MediationSdk::Current().LoadBanner(unit);
}

void AdController::ToggleBannerVisibility(bool show) {
  const std::string unit = AdsIds::BannerAdUnitId();
  if (unit.empty() || !useBannerAd || !AdConstants::shouldDisplayAds() || !isBannerAdShowing) return;
  if (show)
    MediationSdk::Current().ShowBanner(unit);
  else
    MediationSdk::Current().HideBanner(unit);
  bannerWanted_ = show;
  ReportCoveredArea();
}

void AdController::ShowMRec(const std::string& placement) {
  const std::string unit = AdsIds::MRECBannerAdUnitId();
  if (unit.empty()) return;
  isMRECBannerAdShowing = false;
  isMRECBannerAdisbeingLoaded = true;
  Debug::LogWarning("$$Tag: Showing MRec ");
  MediationSdk::Current().SetMRecPlacement(unit, placement);
  MediationSdk::Current().ShowMRec(unit);
  mrecWanted_ = true;
  ReportCoveredArea();
}

void AdController::HideMRec() {
  const std::string unit = AdsIds::MRECBannerAdUnitId();
  if (unit.empty()) return;
  isMRECBannerAdShowing = false;
  MediationSdk::Current().HideMRec(unit);
  mrecWanted_ = false;
  ReportCoveredArea();
}

// The UI lays out above a shown banner, in the height the SDK reports, and
// screens keep their controls off a shown MREC. A view without an ad takes no
// room; a failed refresh keeps the ad on show, so only a load sets hasAd.
void AdController::ReportCoveredArea() {
  const bool bottom = bannerPosition == vb::BannerPosition::BottomLeft ||
                      bannerPosition == vb::BannerPosition::BottomCenter ||
                      bannerPosition == vb::BannerPosition::BottomRight;
  float strip = 0;
  if (bannerSetUp_ && bannerWanted_ && bannerHasAd_ && bottom) {
    const float h = MediationSdk::Current().GetBannerLayout(AdsIds::BannerAdUnitId()).height;
    if (std::isfinite(h) && h > 0) strip = h * ScreenDensity();
  }
  vb::ScreenArea::SetBanner("mediation", strip);
  if (mrecSetUp_ && mrecWanted_ && mrecHasAd_) {
    mrecPlacement_.density = ScreenDensity();
    vb::ScreenArea::SetAdView("mrec", &mrecPlacement_);
  } else {
    vb::ScreenArea::SetAdView("mrec", nullptr);
  }
}

// The MREC's handlers go too: left on a destroyed controller they would be
// called on freed memory. The room the views took comes back.
void AdController::unregisterBannerEvents() {
  bannerWanted_ = mrecWanted_ = false;
  ReportCoveredArea();
  MediationSdk& sdk = MediationSdk::Current();
  sdk.Banner.OnAdLoadedEvent -= vb::Bind<&AdController::OnBannerAdLoadedEvent>(this);
  sdk.Banner.OnAdLoadFailedEvent -= vb::Bind<&AdController::OnBannerAdLoadFailedEvent>(this);
  sdk.Banner.OnAdClickedEvent -= vb::Bind<&AdController::OnBannerAdClickedEvent>(this);
  sdk.Banner.OnAdRevenuePaidEvent -= vb::Bind<&AdController::OnBannerAdRevenuePaidEvent>(this);
  sdk.MRec.OnAdLoadedEvent -= vb::Bind<&AdController::OnMRecAdLoadedEvent>(this);
  sdk.MRec.OnAdLoadFailedEvent -= vb::Bind<&AdController::OnMRecAdLoadFailedEvent>(this);
  sdk.MRec.OnAdClickedEvent -= vb::Bind<&AdController::OnMRecAdClickedEvent>(this);
  sdk.MRec.OnAdRevenuePaidEvent -= vb::Bind<&AdController::OnMRecAdRevenuePaidEvent>(this);
}

void AdController::OnBannerAdLoadedEvent(std::string, vb::MaxAdInfo) {
  if (AdsAnalytics* analytics = AdsAnalytics::Live()) analytics->AdAnalysis(BannerAdTypes::BANNER);
  Debug::Log("-------- Banner ad loaded --------");
  isBannerAdisbeingLoaded = false;
  isBannerAdShowing = true;
  bannerRetryAttempt = 0;
  bannerHasAd_ = true;
  ReportCoveredArea();
}

void AdController::OnBannerAdLoadFailedEvent(std::string, vb::MaxErrorInfo errorInfo) {
  Debug::Log(std::string("-------- Banner ad failed to load with error code: ") + vb::ToString(errorInfo.Code) +
             " --------");
  isBannerAdisbeingLoaded = false;
  isBannerAdShowing = false;
  ++bannerRetryAttempt;
  // One reload pending at a time, at the latest failure's delay.
  CancelInvoke("LoadBanner");
  // The name is the key by which CancelInvoke finds the waiting call, so both strings must stay
  // the same. The third failure in a row waits 8 seconds, the sixth and later ones 64.
  Invoke("LoadBanner", RetryDelay(bannerRetryAttempt), [this] { LoadBanner(); });
}

void AdController::OnBannerAdClickedEvent(std::string, vb::MaxAdInfo) {
  Debug::Log("-------- Banner ad clicked --------");
}

void AdController::OnBannerAdRevenuePaidEvent(std::string, vb::MaxAdInfo adInfo) {
  Debug::Log("-------- Banner ad revenue paid --------");
  TrackAdRevenue("Banner", adInfo);
}

void AdController::OnMRecAdLoadedEvent(std::string, vb::MaxAdInfo) {
  if (AdsAnalytics* analytics = AdsAnalytics::Live()) analytics->AdAnalysis(BannerAdTypes::NATIVE);
  Debug::Log("-------- MRec ad loaded --------");
  isMRECBannerAdisbeingLoaded = false;
  isMRECBannerAdShowing = true;
  mRecRetryAttempt = 0;
  mrecHasAd_ = true;
  ReportCoveredArea();
}

// Counted only: the SDK's own refresh brings the next MREC.
void AdController::OnMRecAdLoadFailedEvent(std::string, vb::MaxErrorInfo errorInfo) {
  Debug::Log(std::string("-------- MRec ad failed to load with error code: ") + vb::ToString(errorInfo.Code) +
             " --------");
  isMRECBannerAdisbeingLoaded = false;
  isMRECBannerAdShowing = false;
  // No delay is derived from this count, unlike the banner's; a successful load sets it back to
  // zero.
  ++mRecRetryAttempt;
}

void AdController::OnMRecAdClickedEvent(std::string, vb::MaxAdInfo) { Debug::Log("-------- MRec ad clicked --------"); }

void AdController::OnMRecAdRevenuePaidEvent(std::string, vb::MaxAdInfo adInfo) {
  Debug::Log("-------- MRec ad revenue paid --------");
  TrackAdRevenue("Native", adInfo);
}
