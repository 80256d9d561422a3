// AdConstants.h: the ad switches shared by every format, the stored keys of
// the player's ad and rating choices and of the session count, and a few
// small utilities.
//
//   if (AdConstants::showInterstitialAd && AdConstants::shouldDisplayAds()) ...
//   AdConstants::disableAds();                  // "ADS_KEY" = 0, saved; banners go
//   vb::Debug::Log(AdConstants::Colorize("ready", "green", true));
//
// The switches start from the defaults below for the whole run; the
// device-settings step may change several before the formats are set up.
// The stored keys are integers and survive restarts.
#pragma once

#include <cstdint>
#include <string>

class AdConstants {
 public:
  enum class States : int32_t {
    OnGameOver = 0,
    OnPlaying = 1,
    OnBecomeActive = 2,
    OnPause = 3,
    OnMainMenu = 4,
    OnMoreGames = 5,
    OnHalfSummaryMenu = 6,
    Default = 7,
    OnRewarded = 8,
    OnRewardedInterstitial = 9,
  };
  enum class RewardedAdsShowState : int32_t { None = 0, Rewarded = 1, RewardedInterstitial = 2 };

  static inline States currentState = States::OnGameOver;
  static inline std::string packageName = "com.voxelbuilder.crosspromo";
  static inline bool shouldShowRateMenu = false;
  static inline bool isfirstTime = false;
  static inline bool isAdmobSDKInitilized = false;
  static inline bool isLowEndDevice = false;
  static inline bool limitAds = false;
  static inline bool showBannerAd = true;
  static inline bool showAdaptiveBannerAd = true;
  static inline bool showNativeBannerAd = true;
  static inline bool showStaticAd = true;
  static inline bool showInterstitialAd = true;
  static inline bool showRewardedAd = true;
  static inline bool showRewardedInterstitialAd = true;
  static inline bool showApplovinAppOpen = true;
  static inline bool showAdmobAppOpen = true;
  static inline int32_t adDelay = 1;
  static inline int32_t AdDelayReward = 2;
  static inline bool sawRewarded = false;
  static inline bool resumeFromAds = false;
  // The next return to the app follows an ad or a dialog this app opened.
  static inline bool IsAdWasShowing = false;
  static inline bool isUiOverNgui = false;
  static inline bool showAppOpenAfterAd = false;
  static inline int32_t firstAppOpenSession = 2;

  static bool shouldDisplayAds();
  static void disableAds();
  static void EnableAds();
  static bool shouldDisplayRateMenu();
  static void userHasRatedApp();
  static void CountGameSession();
  static int getGameSession();
  static bool CanShowFirstAppOpen();
  static bool shouldDisplayCPMenu();
  static bool isInternetReachable();
  static bool GetInternetStatus();
  // "<color=C><b>text</b></color>", the bold tags only when `bold`.
  static std::string Colorize(const std::string& text, const std::string& color, bool bold);
  static void EnableGC();

 private:
  static inline const std::string ADS_KEY = "ADS_KEY";
  static inline const std::string RATE_KEY = "RATE_KEY";
  static inline const std::string GAME_SESSION_KEY = "GameSession";
  static inline const std::string CP_MENU_KEY = "CP_Menu";
};
