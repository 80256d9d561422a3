// MyAdsManager.h: the game's side of the ad facade; every screen calls this.
//
//   MyAdsManager::ShowRewarded("Get_Character_Pnl", [c] { /* credit character c */ });
//   if (ZorbRemoteConfig::Inter_Setting) MyAdsManager::ShowInterstitial("Inter_Setting");
//   MyAdsManager::ShowBanner();                 // the main menu's banner
//
// Without an ad controller a rewarded request grants its reward at once and
// IsRewardedAdAvailable answers true; everything else quietly does nothing.
// A reward runs at most once, and never for a skipped or missing ad.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/event.h"

class MyAdsManager {
 public:
  static void ShowRewarded(const std::string& placement, std::function<void()> rewardAction);
  static bool IsRewardedAdAvailable();
  static void ShowInterstitial(const std::string& placement);
  static void ShowBanner();
  static void HideBanner();
  static void ShowMrec(const std::string& placement);
  static void HideMrec();
  static void CustomEvent(const std::string& eventName);
  static void PromptRateMenu();
  // Raised with the placement right after a reward action ran (the soak and tests count them).
  static inline vb::Event<const std::string&> RewardGranted;
};
