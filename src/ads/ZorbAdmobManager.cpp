/*
 * Starts the banner SDK once, keeps at most one bottom banner view, and tells the UI how much of
 * the screen that view covers. The SDK's completion leads to RequestBanner, which builds, loads
 * and hides a view, then shows it if a show is pending in wantShown_. The SDK's events arrive in
 * static handlers, which reach the component through instance. Each change of visibility, load
 * state or view ends in ReportCoveredArea, so the reserved strip follows the banner.
 */
#include "ads/ZorbAdmobManager.h"

#include <exception>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdsCountry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

using vb::Debug;

void ZorbAdmobManager::Awake() {
  if (!instance) instance = this;
}

void ZorbAdmobManager::OnDestroy() {
  // The view goes first, so the report below finds none and gives back the strip.
  ReleaseView();
  wantShown_ = false;
  ReportCoveredArea();
}

void ZorbAdmobManager::InitializeAdMob() {
  if (AdsCountry::russiaCountry || initStarted_) return;
  initStarted_ = true;
  Debug::Log("Initializing AdMob...");
  // The completion may come after this component is gone, so it holds a Ref and tests it before
  // calling in.
  vb::Ref<ZorbAdmobManager> self = this;
  try {
    vb::BannerSdk::Current().Initialize([self](vb::InitializationStatus status) {
      if (self) self->OnInitialized(status);
    });
  } catch (const std::exception& e) {
    initStarted_ = false;  // nothing started: a later call may try again
    Debug::LogError(std::string("AdMob initialization failed: ") + e.what());
  } catch (...) {
    initStarted_ = false;
    Debug::LogError("AdMob initialization failed: unknown error");
  }
}

void ZorbAdmobManager::OnInitialized(vb::InitializationStatus) {
  if (initialized_) return;  // an SDK that completes twice gets one banner
  initialized_ = true;
  Debug::Log("AdMob initialized.");
  RequestBanner();
}

void ZorbAdmobManager::RequestBanner() {
  ReleaseView();
  const std::string unit = AdsIds::AdmobBannerKey();
  if (unit.empty()) return;
  vb::BannerSdk& sdk = vb::BannerSdk::Current();
  const vb::AdSize size = sdk.GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(vb::AdSize::FullWidth);
  bannerView = sdk.CreateBannerView(unit, size, vb::AdPosition::Bottom);
  if (!bannerView) return;
  // The handlers are attached before LoadAd so that an early load event is not missed.
  bannerView->OnBannerAdLoaded += &ZorbAdmobManager::OnBannerAdLoaded;
  bannerView->OnBannerAdLoadFailed += &ZorbAdmobManager::OnBannerAdLoadFailed;
  bannerView->OnAdFullScreenContentOpened += &ZorbAdmobManager::OnAdFullScreenContentOpened;
  bannerView->OnAdFullScreenContentClosed += &ZorbAdmobManager::OnAdFullScreenContentClosed;
  bannerView->OnAdPaid += &ZorbAdmobManager::OnAdPaid;
  bannerView->LoadAd();
  bannerView->Hide();
  if (wantShown_ && AdConstants::shouldDisplayAds()) bannerView->Show();
  ReportCoveredArea();
}

void ZorbAdmobManager::ShowBanner() {
  // A show refused here is not remembered: wantShown_ keeps its earlier value.
  if (!AdConstants::shouldDisplayAds()) return;
  wantShown_ = true;
  if (bannerView) bannerView->Show();
  ReportCoveredArea();
}

void ZorbAdmobManager::HideBanner() {
  wantShown_ = false;
  if (bannerView) bannerView->Hide();
  ReportCoveredArea();
}

void ZorbAdmobManager::DestroyBanner() {
  wantShown_ = false;
  ReleaseView();
  ReportCoveredArea();
}

void ZorbAdmobManager::ReleaseView() {
  if (!bannerView) return;
  bannerView->Destroy();
  bannerView.reset();
  // The flag belongs to the released view; left set, it would make a new view count as loaded
  // before its own ad arrives.
  viewLoaded_ = false;
}

void ZorbAdmobManager::ReportCoveredArea() {
  float strip = 0;
  // A view that is hidden or still loading covers nothing, so the strip stays 0 and any earlier
  // height is cleared.
  if (bannerView && viewLoaded_ && bannerView->shown()) strip = bannerView->GetHeightInPixels();
  vb::ScreenArea::SetBanner("bannerSdk", strip);
}

void ZorbAdmobManager::OnBannerAdLoaded() {
  Debug::Log("Banner loaded.");
  if (instance) {
    instance->viewLoaded_ = true;
    instance->ReportCoveredArea();
  }
}

void ZorbAdmobManager::OnBannerAdLoadFailed(vb::LoadAdError error) {
  Debug::LogError("Banner failed to load: " + error.GetMessage());
}

void ZorbAdmobManager::OnAdFullScreenContentOpened() { Debug::Log("Banner opened full screen content."); }

void ZorbAdmobManager::OnAdFullScreenContentClosed() { Debug::Log("Banner closed full screen content."); }

void ZorbAdmobManager::OnAdPaid(vb::AdValue value) {
  Debug::Log("Banner paid: " + std::to_string(value.Value) + " " + value.CurrencyCode);
}
