// ZorbAdmobManager.h: the banner SDK's adaptive banner at the bottom of the
// screen, used instead of the mediation banner outside the countries where
// the mediation SDK serves banners.
//
//   manager->InitializeAdMob();        // once remote configuration is ready
//   if (ZorbAdmobManager::instance) ZorbAdmobManager::instance->ShowBanner();
//
// The SDK is initialised once; its completion requests a banner view that
// loads hidden. The last show or hide asked for is remembered, so a show
// that comes before the view exists is applied when the view arrives.
// DestroyBanner releases the view; only RequestBanner makes a new one.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/banner_sdk.h"
#include "platform/ads/banner_view.h"
#include "platform/engine/object.h"

class ZorbAdmobManager : public vb::MonoBehaviour {
 public:
  // The first manager created.
  static inline vb::Ref<ZorbAdmobManager> instance;
  // The current adaptive banner, or none.
  std::shared_ptr<vb::BannerView> bannerView;
  // Kept for the scene; the unit comes from AdsIds::AdmobBannerKey.
  std::string bannerAdUnitId = "ca-app-pub-0000000000000000/0000000000";

  void Awake() override;
  void OnDestroy() override;

  void InitializeAdMob();
  // Replaces the banner view with a new one, loading and hidden (unless a
  // show is pending).
  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  // Destroys the banner view; the next ShowBanner needs a new one.
  void DestroyBanner();

 private:
  void OnInitialized(vb::InitializationStatus status);
  void ReleaseView();
  static void OnBannerAdLoaded();
  static void OnBannerAdLoadFailed(vb::LoadAdError error);
  static void OnAdFullScreenContentOpened();
  static void OnAdFullScreenContentClosed();
  static void OnAdPaid(vb::AdValue value);

  // Initialisation asked for and not failed; its completion seen.
  bool initStarted_ = false;
  bool initialized_ = false;
  // The last show (true) or hide asked for.
  bool wantShown_ = false;
  // The current view has loaded an ad.
  bool viewLoaded_ = false;
  // The strip the UI leaves free at the bottom: the view's height while it shows an ad.
  void ReportCoveredArea();
};
