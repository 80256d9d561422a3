// AdController.h: the one component that owns the session with the
// mediation SDK. The game never calls it directly: the placement facade
// (AdsManager, MyAdsManager) tests `instance` and forwards to it.
//
//   if (AdController::instance) AdController::instance->ShowAd(AdController::AdType::INTERSTITIAL, "Inter_Setting", {});
//
// For now it declares the formats and the operations the facade forwards to;
// they answer "nothing loaded" and show nothing until the formats arrive.
// Nothing registers an instance yet, so the facade takes its no-controller
// paths.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/object.h"

class AdController : public vb::MonoBehaviour {
 public:
  enum class BannerAdTypes : int32_t { BANNER = 0, ADAPTIVE = 1, NATIVE = 2, IDLE_NATIVE = 3 };
  enum class AdType : int32_t {
    STATIC = 0,
    INTERSTITIAL = 1,
    REWARDED = 2,
    REWARDED_INTERSTITIAL = 3,
    NO_AD = 4,
    OPEN_AD = 5,
    OPEN_AD_MAX = 6,
    INTERSTITIAL_LIMITED = 7,
  };

  // The live controller; false once its object is destroyed.
  static inline vb::Ref<AdController> instance;
  // The same, logging an error when there is none.
  static AdController* Instance();

  void ShowAd(AdType type, const std::string& adPlacement, std::function<void()> rewardAction);
  void ShowBannerAd(BannerAdTypes type, const std::string& placement);
  void HideBannerAd(BannerAdTypes type);
  void DestroyBannerAd(BannerAdTypes type);
  void PromptRateMenu(bool ratePopUp);

  bool IsInterstitialAdAvailable();
  bool IsInterTimeComplete();
  bool IsRewardedAdAvailable();
};
