// AdController.h: the one component that owns the session with the
// mediation SDK: consent, start-up, the ad units of every format, their
// load state and retries, the time caps between full-screen ads, the shows,
// revenue records, and the static events that announce what happens. The
// game never calls it directly: the placement facade (AdsManager,
// MyAdsManager) tests `instance` and forwards to it.
//
//   if (AdController::instance) AdController::instance->ShowAd(AdController::AdType::INTERSTITIAL, "Inter_Setting", {});
//
// It lives on the persistent object of the first scene, with the in-app
// review component. The services start it (StartAdController); the formats
// are set up once the SDK reports ready. One file per concern:
// AdController.cpp (creation, start-up, dispatch, alert, clocks),
// AdController_Interstitial.cpp, AdController_Rewarded.cpp,
// AdController_Banner.cpp (banner and MREC), AdController_AppOpen.cpp.
//
// The ad clocks are wall-clock times in seconds (Engine::WallNow), zero
// when never set, so a clock that was never set blocks nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/mediation_sdk.h"
#include "platform/dialogs/alert_dialog.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/screen_area.h"
#include "platform/services/remote_config.h"

class InappReviewManager;

// The build's ad unit identifiers; an empty one switches its format off.
class AdsIds {
 public:
  static std::string SDKKey();
  static std::string InterstitialAdUnitId();
  static std::string RewardedAdUnitId();
  static std::string BannerAdUnitId();
  static std::string MRECBannerAdUnitId();
  static std::string AppOpenAdUnitId_MAX();
  static std::string AdmobBannerKey();
};

class AdController : public vb::MonoBehaviour {
 public:
  enum class AdStatus : int32_t { Test = 0, Live = 1 };
  // Whether an interstitial is pausing or any full-screen ad is up (the soak's invariants read it).
  bool IsFullscreenAdBusy() const { return FullscreenAdBusy(); }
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
  enum class CustomMrecPos : int32_t { Top = 0, Bottom = 1 };

  // Wall-clock seconds; 0 is "never".
  using DateTime = double;

  // Settings (the scene sets them).
  AdStatus adStatus = AdStatus::Test;
  bool useBannerAd = true;
  bool isSmartBanner = false;
  bool isAdaptiveBanner = false;
  bool showBannerOnIntialization = false;
  bool shouldHaveBannerBg = false;
  vb::BannerPosition bannerPosition = vb::BannerPosition::TopLeft;
  bool customMrecPosition = false;
  vb::AdViewPosition NativeBannerPos = vb::AdViewPosition::TopLeft;
  CustomMrecPos MrecPosition = CustomMrecPos::Top;
  bool useBannerHeightForMrecOffset = false;
  float mrecOffset = 70;
  bool shouldResetIntersititialTimeOnReward = false;
  bool dontDestroyOnLoad = true;

  // State.
  bool showMaxOpenAdOnSplashSecondTime = false;
  bool isSdkInitialized = false;
  int32_t bannerRetryAttempt = 0;
  int32_t mRecRetryAttempt = 0;
  int32_t interstitialRetryAttempt = 0;
  int32_t rewardedRetryAttempt = 0;
  int32_t staticAdCount = 0;
  DateTime currentTime_banner = 0;
  DateTime currentTime_Interstitial = 0;
  DateTime currentTime_Rewarded = 0;
  DateTime currentTime_AppOpenAd = 0;
  DateTime appOpenCappingTime = 0;
  DateTime interstitialCappingTime = 0;
  bool isBannerAdShowing = false;
  bool isMRECBannerAdShowing = false;
  bool isBannerAdisbeingLoaded = false;
  bool isMRECBannerAdisbeingLoaded = false;
  bool isInterstitialAdisbeingLoaded = false;
  bool isRewardedAdisbeingLoaded = false;
  bool isAppOpenAdisbeingLoaded = false;
  vb::Ref<InappReviewManager> iapInstance;
  vb::Ref<vb::GameObject> adLoadingPanel;
  std::vector<std::string> adaptersUsed;
  int32_t appOpenRetryAttempt = 0;
  bool isIntersitialOpened = false;
  std::shared_ptr<vb::AlertHandle> alert;

  // The live controller; false once its object is destroyed.
  static inline vb::Ref<AdController> instance;
  // The same, logging an error when there is none.
  static AdController* Instance();
  // The reward action of the rewarded ad being shown.
  static inline std::function<void()> gaveRewardAction;

  // Events (each raise skips an empty list).
  static inline vb::Event<> bannerLoadingFailedMethod;
  static inline vb::Event<> bannerLoadingSuccessfulMethod;
  static inline vb::Event<> nativeBannerLoadingFailedMethod;
  static inline vb::Event<> nativeBannerShowMethod;
  static inline vb::Event<> maxSdkInitializationAddition;
  static inline vb::Event<> reviewDialogMethod;
  static inline vb::Event<> noRewardedVideoMethod;
  static inline vb::Event<> cancelRewardedAdMethod;
  static inline vb::Event<> rewardedAdLoadMethod;
  static inline vb::Event<> rewardedAdLoadFailedMethod;
  static inline vb::Event<> rewardedAdShowingMethod;
  static inline vb::Event<> rewardedAdShowingFailedMethod;
  static inline vb::Event<std::map<std::string, vb::ConfigValue>> onFirebaseRemoteConfigSuccess;
  static inline vb::Event<bool> updateGameSoundMethod;

  // Lifecycle.
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // Core (AdController.cpp).
  void StartAdController();
  void LoadAd(AdType type);
  void ShowAd(AdType type, const std::string& adPlacement, std::function<void()> rewardAction);
  void ShowBannerAd(BannerAdTypes type, const std::string& placement);
  void HideBannerAd(BannerAdTypes type);
  void DestroyBannerAd(BannerAdTypes type);
  void PromptRateMenu(bool ratePopUp);
  void OnFirebaseCompleteFetching(const std::map<std::string, vb::ConfigValue>& fetchValue);
  void ShowBannerOnIntialization();
  void UpdateGame_Sounds_Banners(bool status);
  void UpdateGameSound(bool status);
  void ShowNativeAlert();
  void OnAlertCompleteHandler(int buttonIndex);
  void TrackAdRevenue(const std::string& adString, const vb::MaxAdInfo& adInfo);
  // Now on the ad clocks' wall clock.
  static DateTime Now();
  // A clock blocks while clock + delay lies after now.
  static bool ClockAllows(DateTime clock, double delaySeconds);
  // 2^min(6, attempt) seconds.
  static float RetryDelay(int32_t attempt);

  // Interstitial (AdController_Interstitial.cpp).
  void InitializeInterstitialAds();
  bool IsInterstitialReadyToLoad();
  void LoadInterstitial();
  bool IsInterstitialAdAvailable();
  bool IsInterTimeComplete();
  void ResetInterstitialTime();
  void ShowInterstitial(const std::string& adPlacement);
  void unregisterInterstitialEvents();

  // Rewarded (AdController_Rewarded.cpp).
  void InitializeRewardedAds();
  bool IsRewardedAdReadyToLoad();
  void LoadRewardedAd();
  void resetRewardedAdisbeingLoaded();
  bool IsRewardedAdAvailable();
  void ShowRewardedAd(std::function<void()> rewardAction, const std::string& adPlacement);
  void NoAdAvailable();
  void DecideForReward();
  void GaveReward();
  void CancelReward();
  void unregisterRewardedEvents();

  // Banner and MREC (AdController_Banner.cpp).
  void InitializeBannerAds();
  void InitializeMRecAds();
  void ShowBanner(const std::string& placement);
  void HideBanner();
  void ShowMRec(const std::string& placement);
  void HideMRec();
  void LoadBanner();
  void ToggleBannerVisibility(bool show);
  bool IsBannerAdReadyToLoad();
  bool IsBannerAdAvailable();
  bool IsMRecBannerAdReadToLoad();
  bool IsMRecBannerAdAvailable();
  void CreateMrecAtCustomPos();
  void unregisterBannerEvents();

  // App-open (AdController_AppOpen.cpp).
  void InitializeAppOpenAds();
  void reloadAppOpen();
  bool IsAppOpenAdReadyToLoad();
  bool IsAppOpenAdAvailable();
  void ResetAppOpenTime();
  void ShowAppLovinAppOpen(const std::string& placement);

 private:
  void OnSdkInitialized(vb::MaxSdkConfiguration config);

  // ---- Core state ----
  // A show the SDK never closes ends after this many wall-clock seconds.
  static constexpr double kShowTimeoutSeconds = 120;
  bool started_ = false;
  bool formatsSetUp_ = false;
  void Update() override;
  void OnDisable() override;
  // An interstitial pausing, or any full-screen ad on screen.
  bool FullscreenAdBusy() const;
  void EndStuckShows();

  // ---- Interstitial state and handlers ----
  bool interstitialSetUp_ = false;
  bool interstitialPausing_ = false;
  float timeScaleBeforePause_ = 1;
  vb::Coroutine interstitialPause_;
  DateTime interstitialShownAt_ = 0;
  vb::Routine InterstitialPause(std::string adPlacement);
  // Puts time (unless changed meanwhile) and the loading panel back as the pause found them.
  void EndInterstitialPause();
  void SetLoadingPanel(bool on);
  void OnInterstitialLoadedEvent(std::string adUnitId, vb::MaxAdInfo adInfo);
  void OnInterstitialLoadFailedEvent(std::string adUnitId, vb::MaxErrorInfo errorInfo);
  // The load watchdog: a load never answered counts as failed.
  void InterstitialLoadTimedOut();
  // After a failed load: the next one after 2^min(6, attempts) seconds.
  void RetryInterstitialLoad();
  void OnInterstitialDisplayFailedEvent(std::string adUnitId, vb::MaxErrorInfo errorInfo, vb::MaxAdInfo adInfo);
  void OnInterstitialHiddenEvent(std::string adUnitId, vb::MaxAdInfo adInfo);
  void OnInterstitialRevenuePaidEvent(std::string adUnitId, vb::MaxAdInfo adInfo);

  // ---- Rewarded state and handlers ----
  bool rewardedSetUp_ = false;
  // Between the show and its close (hidden, display failed) or the watchdog.
  bool rewardedShowing_ = false;
  DateTime rewardedShownAt_ = 0;
  // A showing the watchdog gave back to the game: a long video may still be
  // playing, so its reward waits for its close or the next video's start.
  bool rewardDecisionOpen_ = false;
  bool openShowingEarned_ = false;
  std::function<void()> openShowingAction_;
  void GiveBackStuckRewarded();
  // Takes the open showing's one decision.
  void DecideOpenShowing();
  void PayReward(std::function<void()> action);
  void OnRewardedAdLoadedEvent(std::string adUnitId, vb::MaxAdInfo adInfo);
  void OnRewardedAdLoadFailedEvent(std::string adUnitId, vb::MaxErrorInfo errorInfo);
  void OnRewardedAdDisplayFailedEvent(std::string adUnitId, vb::MaxErrorInfo errorInfo, vb::MaxAdInfo adInfo);
  void OnRewardedAdDisplayedEvent(std::string adUnitId, vb::MaxAdInfo adInfo);
  void OnRewardedAdClickedEvent(std::string adUnitId, vb::MaxAdInfo adInfo);
  void OnRewardedAdHiddenEvent(std::string adUnitId, vb::MaxAdInfo adInfo);
  void OnRewardedAdReceivedRewardEvent(std::string adUnitId, vb::MaxReward reward, vb::MaxAdInfo adInfo);
  void OnRewardedAdRevenuePaidEvent(std::string adUnitId, vb::MaxAdInfo adInfo);

  // ---- Banner and MREC state and handlers ----
  void OnBannerAdLoadedEvent(std::string adUnitId, vb::MaxAdInfo adInfo);
  void OnBannerAdLoadFailedEvent(std::string adUnitId, vb::MaxErrorInfo errorInfo);
  void OnBannerAdClickedEvent(std::string adUnitId, vb::MaxAdInfo adInfo);
  void OnBannerAdRevenuePaidEvent(std::string adUnitId, vb::MaxAdInfo adInfo);
  void OnMRecAdLoadedEvent(std::string adUnitId, vb::MaxAdInfo adInfo);
  void OnMRecAdLoadFailedEvent(std::string adUnitId, vb::MaxErrorInfo errorInfo);
  void OnMRecAdClickedEvent(std::string adUnitId, vb::MaxAdInfo adInfo);
  void OnMRecAdRevenuePaidEvent(std::string adUnitId, vb::MaxAdInfo adInfo);
  // A second ready event must not create a second unit or subscribe twice.
  bool bannerSetUp_ = false;
  bool mrecSetUp_ = false;
  // What the UI must keep clear of: a view the game shows that holds an ad.
  bool bannerWanted_ = false, bannerHasAd_ = false;
  bool mrecWanted_ = false, mrecHasAd_ = false;
  vb::AdViewPlacement mrecPlacement_;
  void ReportCoveredArea();

  // ---- App-open state and handlers ----
  bool appOpenSetUp_ = false;
  bool appOpenShowing_ = false;
  DateTime appOpenShownAt_ = 0;
  void OnAppOpenDismissedEvent(std::string adUnitId, vb::MaxAdInfo adInfo);
  void OnAppOpenLoadedEvent(std::string adUnitId, vb::MaxAdInfo adInfo);
  void OnAppOpenLoadFailedEvent(std::string adUnitId, vb::MaxErrorInfo errorInfo);
  void OnAppOpenDisplayFailedEvent(std::string adUnitId, vb::MaxErrorInfo errorInfo, vb::MaxAdInfo adInfo);
  void OnAppOpenRevenuePaidEvent(std::string adUnitId, vb::MaxAdInfo adInfo);
  void unregisterAppOpenEvents();
};
