/*
 * Forwards the game's ad calls to AdsManager or the live AdController and keeps no state of its
 * own. Only the rewarded call adds logic: it wraps the caller's action so that RewardGranted is
 * raised after it, and runs that wrapper directly when there is no controller.
 */
#include "ads/MyAdsManager.h"

#include "ads/AdController.h"
#include "ads/AdsManager.h"

void MyAdsManager::ShowRewarded(const std::string& placement, std::function<void()> rewardAction) {
  // The action runs at most once; observers hear of every run.
  std::function<void()> counted;
  // An empty action leaves the wrapper empty too, so a request without a reward never raises
  // RewardGranted.
  if (rewardAction)
    counted = [placement, action = std::move(rewardAction)] {
      action();
      if (RewardGranted) RewardGranted(placement);
    };
  if (AdController::instance)
    AdsManager::ShowRewardedVideo(placement, std::move(counted));
  else if (counted)
    counted();
}

bool MyAdsManager::IsRewardedAdAvailable() {
  return AdController::instance ? AdController::instance->IsRewardedAdAvailable() : true;
}

void MyAdsManager::ShowInterstitial(const std::string& placement) { AdsManager::ShowInterstitialAD(placement); }
void MyAdsManager::ShowBanner() { AdsManager::ShowBannerAD("banne"); }
void MyAdsManager::HideBanner() { AdsManager::HideBannerAD(); }
void MyAdsManager::ShowMrec(const std::string& placement) { AdsManager::ShowMRecAD(placement); }
void MyAdsManager::HideMrec() { AdsManager::HideMRecAD(); }
void MyAdsManager::CustomEvent(const std::string& eventName) { AdsManager::LogEvent(eventName); }

void MyAdsManager::PromptRateMenu() {
  if (AdController::instance) AdController::instance->PromptRateMenu(false);
}
