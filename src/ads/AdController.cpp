// The ad controller's core: creation, start-up, the SDK-ready handler, the
// dispatch operations, the sound announcement, the no-ad alert, revenue
// records, and the clocks and retries every format shares.
#include "ads/AdController.h"

#include <algorithm>
#include <cmath>

#include "ads/AdConstants.h"
#include "ads/AdsAnalytics.h"
#include "ads/AdsManager.h"
#include "ads/InappReviewManager.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

using vb::Debug;

namespace {
vb::MediationSdk& Sdk() { return vb::MediationSdk::Current(); }
int64_t Millis(double seconds) { return std::llround(seconds * 1000.0); }
}  // namespace

AdController* AdController::Instance() {
  if (!instance)
    vb::Debug::LogError("AdController instance is null. Make sure the instance is initialized before accessing it.");
  return instance.get();
}

// ---- clocks and retries ----

AdController::DateTime AdController::Now() { return vb::Engine::Current()->WallNow(); }

// Whole milliseconds on both sides, so a 10 s cap ends at 10.000 s, never a
// rounding step before.
bool AdController::ClockAllows(DateTime clock, double delaySeconds) {
  return Millis(clock) + Millis(delaySeconds) <= Millis(Now());
}

float AdController::RetryDelay(int32_t attempt) {
  return std::ldexp(1.0f, std::clamp(attempt, 0, 6));
}

// ---- lifecycle ----

void AdController::Awake() {
  Debug::Log("ID: " + vb::SystemInfo::deviceUniqueIdentifier());
  Debug::SetFilter(vb::LogLevel::Warning);
  if (instance && instance.get() != this) {
    vb::Object::Destroy(gameObject());
  } else {
    instance = this;
    if (dontDestroyOnLoad) vb::Object::DontDestroyOnLoad(gameObject());
  }
  // A duplicate still reports consent and counts its session.
  Sdk().SetHasUserConsent(true);
  Sdk().SetDoNotSell(false);
  AdConstants::CountGameSession();
}

void AdController::OnDisable() {
  // The pause's routine dies with the object: give the game its time back.
  if (interstitialPausing_) {
    StopCoroutine(interstitialPause_);
    EndInterstitialPause();
  }
}

void AdController::OnDestroy() {
  OnDisable();
  vb::MediationSdk& sdk = Sdk();
  sdk.OnSdkInitializedEvent -= vb::Bind<&AdController::OnSdkInitialized>(this);
  unregisterBannerEvents();
  unregisterInterstitialEvents();
  unregisterRewardedEvents();
  // Kept subscribed by the SDK's own design, but nothing may call into a
  // destroyed component here.
  unregisterAppOpenEvents();
  if (alert) alert->OnComplete -= vb::Bind<&AdController::OnAlertCompleteHandler>(this);
}

void AdController::Update() { EndStuckShows(); }

void AdController::StartAdController() {
  // A second start would subscribe the ready handler again: every format twice.
  if (started_) return;
  started_ = true;
  vb::MediationSdk& sdk = Sdk();
  sdk.SetExtraParameter("disable_all_logs", Debug::Filter() == vb::LogLevel::Info ? "false" : "true");
  vb::PlayerPrefs::GetInt("AppOpenSplash", 0);
  vb::PlayerPrefs::SetInt("AppOpenSplash", 1);
  showMaxOpenAdOnSplashSecondTime = true;
  vb::Screen::set_sleepTimeout(vb::SleepTimeout::NeverSleep);
  auto* review = GetComponent<InappReviewManager>();
  if (!review) review = gameObject()->AddComponent<InappReviewManager>();
  iapInstance = review;
  if (AdsAnalytics::applyDeviceSettings) AdsAnalytics::applyDeviceSettings(gameObject());
  sdk.OnSdkInitializedEvent += vb::Bind<&AdController::OnSdkInitialized>(this);
  sdk.InitializeSdk();
}

void AdController::OnSdkInitialized(vb::MaxSdkConfiguration) {
  isSdkInitialized = true;
  if (formatsSetUp_) return;
  formatsSetUp_ = true;
  Debug::Log("MAX SDK Initialized");
  InitializeBannerAds();
  InitializeMRecAds();
  if (showMaxOpenAdOnSplashSecondTime) InitializeAppOpenAds();
  InitializeInterstitialAds();
  InitializeRewardedAds();
  if (!showMaxOpenAdOnSplashSecondTime) InitializeAppOpenAds();
  maxSdkInitializationAddition();
  if (adStatus == AdStatus::Test) Sdk().ShowMediationDebugger();
  Sdk().SetExtraParameter("pisw", "true");
}

// ---- dispatch ----

void AdController::LoadAd(AdType type) {
  switch (type) {
    case AdType::REWARDED:
    case AdType::REWARDED_INTERSTITIAL:
      LoadRewardedAd();
      break;
    case AdType::STATIC:
    case AdType::INTERSTITIAL:
      if (AdConstants::shouldDisplayAds()) LoadInterstitial();
      break;
    default:
      break;
  }
}

void AdController::ShowAd(AdType type, const std::string& adPlacement, std::function<void()> rewardAction) {
  switch (type) {
    case AdType::REWARDED:
    case AdType::REWARDED_INTERSTITIAL:
      if (!rewardAction) Debug::Log("Your Reward Action is null User will not Get any Reward");
      ShowRewardedAd(std::move(rewardAction), adPlacement);
      break;
    case AdType::STATIC:
    case AdType::INTERSTITIAL:
      if (AdConstants::shouldDisplayAds()) ShowInterstitial(adPlacement);
      break;
    default:
      break;
  }
}

void AdController::ShowBannerAd(BannerAdTypes type, const std::string& placement) {
  if (!AdConstants::shouldDisplayAds() || !useBannerAd) return;
  switch (type) {
    case BannerAdTypes::BANNER:
    case BannerAdTypes::ADAPTIVE:
      ShowBanner(placement);
      break;
    case BannerAdTypes::NATIVE:
      ShowMRec(placement);
      break;
    case BannerAdTypes::IDLE_NATIVE:
      break;
  }
}

void AdController::HideBannerAd(BannerAdTypes type) {
  switch (type) {
    case BannerAdTypes::BANNER:
    case BannerAdTypes::ADAPTIVE:
      HideBanner();
      break;
    case BannerAdTypes::NATIVE:
      HideMRec();
      break;
    case BannerAdTypes::IDLE_NATIVE:
      break;
  }
}

// Nothing is destroyed in the SDK: the views are reused.
void AdController::DestroyBannerAd(BannerAdTypes type) { HideBannerAd(type); }

void AdController::PromptRateMenu(bool) {
  if (!AdConstants::shouldDisplayRateMenu()) return;
  HideMRec();
  reviewDialogMethod();
}

void AdController::OnFirebaseCompleteFetching(const std::map<std::string, vb::ConfigValue>& fetchValue) {
  onFirebaseRemoteConfigSuccess(fetchValue);
}

void AdController::ShowBannerOnIntialization() {
  if (!showBannerOnIntialization) return;
  AdsManager::ShowBannerAD("BannerOnStart");
  showBannerOnIntialization = false;
}

void AdController::UpdateGame_Sounds_Banners(bool status) { UpdateGameSound(status); }

void AdController::UpdateGameSound(bool status) {
  Debug::Log(std::string("-------- Game Sound => ") + (status ? "ON" : "OFF") + " --------");
  updateGameSoundMethod(status);
}

// ---- the no-ad alert ----

void AdController::ShowNativeAlert() {
  // One at a time: a second request while the first is open adds nothing.
  // Nor over another's alert (the connection check's): the player already has one to close.
  if ((alert && alert->open()) || vb::NativeDialogs::Current().IsAlertOpen()) return;
  alert = vb::NativeDialogs::Current().ShowAlert("Try Later", "Ad is Not Available right now.");
  if (alert) alert->OnComplete += vb::Bind<&AdController::OnAlertCompleteHandler>(this);
}

void AdController::OnAlertCompleteHandler(int) {
  if (alert) alert->OnComplete -= vb::Bind<&AdController::OnAlertCompleteHandler>(this);
}

void AdController::TrackAdRevenue(const std::string& adString, const vb::MaxAdInfo& adInfo) {
  if (AdsAnalytics* analytics = AdsAnalytics::Live()) analytics->PaidAdAnalytics(adString, adInfo);
}

// ---- full-screen guard ----

bool AdController::FullscreenAdBusy() const {
  return interstitialPausing_ || isIntersitialOpened || rewardedShowing_ || appOpenShowing_;
}

// An SDK that never closes a show would leave the sound off and the format
// blocked for the run: end it as if it had been dismissed. A rewarded video
// may only be long: the game gets its sound and the format back, and the
// reward waits for the video's own close.
void AdController::EndStuckShows() {
  if (!isIntersitialOpened && !rewardedShowing_ && !appOpenShowing_) return;
  const DateTime now = Now();
  auto stuck = [&](DateTime shownAt) { return now - shownAt >= kShowTimeoutSeconds; };
  if (isIntersitialOpened && stuck(interstitialShownAt_)) {
    Debug::LogWarning("-------- Interstitial show timed out --------");
    OnInterstitialHiddenEvent(AdsIds::InterstitialAdUnitId(), {});
  }
  if (rewardedShowing_ && stuck(rewardedShownAt_)) {
    Debug::LogWarning("-------- Rewarded ad show timed out --------");
    GiveBackStuckRewarded();
  }
  if (appOpenShowing_ && stuck(appOpenShownAt_)) {
    Debug::LogWarning("=============> App Open Ad show timed out <===============");
    OnAppOpenDismissedEvent(AdsIds::AppOpenAdUnitId_MAX(), {});
  }
}
