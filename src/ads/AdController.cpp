#include "ads/AdController.h"

#include "platform/engine/log.h"

AdController* AdController::Instance() {
  if (!instance)
    vb::Debug::LogError("AdController instance is null. Make sure the instance is initialized before accessing it.");
  return instance.get();
}

// Nothing is set up yet: nothing loads, so nothing shows and nothing is available.
void AdController::Awake() {}
void AdController::OnDestroy() {}
void AdController::OnApplicationPause(bool) {}
void AdController::ShowAd(AdType, const std::string&, std::function<void()>) {}
void AdController::ShowBannerAd(BannerAdTypes, const std::string&) {}
void AdController::HideBannerAd(BannerAdTypes) {}
void AdController::DestroyBannerAd(BannerAdTypes) {}
void AdController::PromptRateMenu(bool) {}

bool AdController::IsInterstitialAdAvailable() { return false; }
bool AdController::IsInterTimeComplete() { return false; }
bool AdController::IsRewardedAdAvailable() { return false; }
