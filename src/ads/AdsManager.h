// AdsManager.h: the ad placement facade. Screens ask for an ad at a named
// placement; the facade checks that an ad controller exists, logs the
// request, picks the SDK that shows the banner and forwards. Once the
// country answer is "RU", banners come from the mediation SDK and the banner
// SDK's banner is taken down first, so only one is ever on screen.
//
//   AdsManager::ShowInterstitialAD("Inter_Setting");
//   AdsManager::ShowRewardedVideo("Get_Houses_Formats", [] { /* one more video */ });
//   AdsManager::ShowMRecAD("Complete_mrec");  AdsManager::HideMRecAD();
//
// Every call returns at once and is safe without a controller: then
// interstitial and banner requests do nothing, MREC requests only log, and a
// rewarded request runs its reward at once. Whether an interstitial is wanted
// at all (its remote switch) is the screen's decision, not the facade's.
#pragma once

#include <functional>
#include <string>

class AdsManager {
 public:
  static void LogEvent(const std::string& msg);
  static void ShowInterstitialAD(const std::string& placement);
  static void ShowBannerAD(const std::string& placement);
  static void HideBannerAD();
  static void DestroyBannerAD();
  static void ShowMRecAD(const std::string& placement);
  static void HideMRecAD();
  static void DestroyMRecAD();
  static void ShowRewardedVideo(const std::string& placement, std::function<void()> rewardAction);
  static bool IsInterstitialAvailable();
};
