// Interstitials: one kept loaded, shown after a two-second pause with the
// loading panel up and the game stopped, spaced by the interstitial clock
// and cap, reloaded after each showing and retried after failures.
#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdsAnalytics.h"
#include "ads/AdsRemoteConfig.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

using vb::Debug;

namespace {
vb::MediationSdk& Sdk() { return vb::MediationSdk::Current(); }
constexpr float kPauseSeconds = 2;
// A load the SDK never answers counts as failed after this long, as rewarded loads are given up.
constexpr float kLoadWatchdogSeconds = 60;
constexpr const char* kLoadWatchdog = "InterstitialLoadTimedOut";
}  // namespace

void AdController::InitializeInterstitialAds() {
  if (interstitialSetUp_ || !IsInterstitialReadyToLoad()) return;
  interstitialSetUp_ = true;
  Debug::Log("-------- Initializing interstitial Ad --------");
  ResetInterstitialTime();
  vb::MaxFullscreenEvents& e = Sdk().Interstitial;
  e.OnAdLoadedEvent += vb::Bind<&AdController::OnInterstitialLoadedEvent>(this);
  e.OnAdLoadFailedEvent += vb::Bind<&AdController::OnInterstitialLoadFailedEvent>(this);
  e.OnAdDisplayFailedEvent += vb::Bind<&AdController::OnInterstitialDisplayFailedEvent>(this);
  e.OnAdHiddenEvent += vb::Bind<&AdController::OnInterstitialHiddenEvent>(this);
  e.OnAdRevenuePaidEvent += vb::Bind<&AdController::OnInterstitialRevenuePaidEvent>(this);
  LoadInterstitial();
}

void AdController::unregisterInterstitialEvents() {
  vb::MaxFullscreenEvents& e = Sdk().Interstitial;
  e.OnAdLoadedEvent -= vb::Bind<&AdController::OnInterstitialLoadedEvent>(this);
  e.OnAdLoadFailedEvent -= vb::Bind<&AdController::OnInterstitialLoadFailedEvent>(this);
  e.OnAdDisplayFailedEvent -= vb::Bind<&AdController::OnInterstitialDisplayFailedEvent>(this);
  e.OnAdHiddenEvent -= vb::Bind<&AdController::OnInterstitialHiddenEvent>(this);
  e.OnAdRevenuePaidEvent -= vb::Bind<&AdController::OnInterstitialRevenuePaidEvent>(this);
}

bool AdController::IsInterstitialReadyToLoad() {
  return !AdsIds::InterstitialAdUnitId().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showInterstitialAd && !isInterstitialAdisbeingLoaded && isSdkInitialized;
}

void AdController::LoadInterstitial() {
  if (isIntersitialOpened || !IsInterstitialReadyToLoad()) return;
  isInterstitialAdisbeingLoaded = true;
  Invoke(kLoadWatchdog, kLoadWatchdogSeconds, [this] { InterstitialLoadTimedOut(); });
  Sdk().LoadInterstitial(AdsIds::InterstitialAdUnitId());
}

bool AdController::IsInterstitialAdAvailable() {
  const std::string unit = AdsIds::InterstitialAdUnitId();
  return !unit.empty() && Sdk().IsInterstitialReady(unit) && AdConstants::shouldDisplayAds() &&
         AdConstants::showInterstitialAd && isSdkInitialized &&
         ClockAllows(currentTime_Interstitial, AdConstants::adDelay);
}

bool AdController::IsInterTimeComplete() { return ClockAllows(interstitialCappingTime, AdsRemoteConfig::adDelayTime_sdk); }

void AdController::ResetInterstitialTime() { currentTime_Interstitial = Now(); }

void AdController::ShowInterstitial(const std::string& adPlacement) {
  // Never over another full-screen ad, nor during another interstitial's pause.
  if (FullscreenAdBusy()) {
    Debug::Log("-------- Not Showing Inter, another ad is on screen --------");
    return;
  }
  if (!IsInterTimeComplete()) {
    Debug::Log("--------Not Showing Inter Due To Time Capping.--------");
    return;
  }
  if (IsInterstitialAdAvailable()) {
    // The pause's routine only runs on an enabled, active controller; started
    // elsewhere it would leave the game stopped.
    if (!isActiveAndEnabled()) return;
    interstitialPause_ = StartCoroutine(InterstitialPause(adPlacement));
    return;
  }
  Debug::Log("-------- Interstitial Ad is not ready yet --------");
  LoadInterstitial();
}

vb::Routine AdController::InterstitialPause(std::string adPlacement) {
  interstitialPausing_ = true;
  timeScaleBeforePause_ = vb::Time::timeScale();
  vb::Time::set_timeScale(0);
  SetLoadingPanel(true);
  co_await vb::WaitForSecondsRealtime(kPauseSeconds);
  EndInterstitialPause();
  // The ad may have expired or been switched off during the pause.
  if (!IsInterstitialAdAvailable()) {
    Debug::Log("-------- Interstitial Ad is not ready yet --------");
    LoadInterstitial();
    co_return;
  }
  if (AdsAnalytics* analytics = AdsAnalytics::Live()) analytics->AdAnalysis(AdType::INTERSTITIAL);
  UpdateGameSound(false);
  AdConstants::resumeFromAds = true;
  isIntersitialOpened = true;
  interstitialShownAt_ = Now();
  Sdk().ShowInterstitial(AdsIds::InterstitialAdUnitId(), adPlacement);
}

void AdController::EndInterstitialPause() {
  if (!interstitialPausing_) return;
  interstitialPausing_ = false;
  // A time scale someone else set meanwhile stands: the timer ad's OK starts
  // the world the pause found stopped, and 0 written back would stop it for good.
  if (vb::Time::timeScale() == 0) vb::Time::set_timeScale(timeScaleBeforePause_);
  SetLoadingPanel(false);
}

// A scene without a panel still gets its pause and its ad.
void AdController::SetLoadingPanel(bool on) {
  if (adLoadingPanel) adLoadingPanel->SetActive(on);
}

void AdController::OnInterstitialLoadedEvent(std::string, vb::MaxAdInfo) {
  Debug::Log("-------- Interstitial loaded --------");
  isInterstitialAdisbeingLoaded = false;
  interstitialRetryAttempt = 0;
  CancelInvoke(kLoadWatchdog);
  CancelInvoke("LoadInterstitial");
}

void AdController::OnInterstitialLoadFailedEvent(std::string, vb::MaxErrorInfo errorInfo) {
  ++interstitialRetryAttempt;
  Debug::Log(std::string("-------- Interstitial failed to load with error code: ") + vb::ToString(errorInfo.Code) +
             " --------");
  RetryInterstitialLoad();
}

void AdController::InterstitialLoadTimedOut() {
  ++interstitialRetryAttempt;
  Debug::LogWarning("-------- Interstitial load timed out --------");
  RetryInterstitialLoad();
}

void AdController::RetryInterstitialLoad() {
  isInterstitialAdisbeingLoaded = false;
  CancelInvoke(kLoadWatchdog);
  // One retry pending at a time, counted from the latest failure.
  CancelInvoke("LoadInterstitial");
  Invoke("LoadInterstitial", RetryDelay(interstitialRetryAttempt), [this] { LoadInterstitial(); });
}

void AdController::OnInterstitialDisplayFailedEvent(std::string, vb::MaxErrorInfo errorInfo, vb::MaxAdInfo) {
  // Only the showing on screen ends, once.
  if (!isIntersitialOpened) return;
  AdConstants::resumeFromAds = false;
  Debug::Log(std::string("-------- Interstitial failed to display with error code: ") + vb::ToString(errorInfo.Code) +
             " --------");
  UpdateGameSound(true);
  isIntersitialOpened = false;
  LoadInterstitial();
}

void AdController::OnInterstitialHiddenEvent(std::string, vb::MaxAdInfo) {
  // A close after the watchdog gave up still ends an ad on screen: the return from it offers no app-open ad.
  if (!isIntersitialOpened) {
    AdConstants::IsAdWasShowing = true;
    return;
  }
  AdConstants::resumeFromAds = false;
  AdConstants::IsAdWasShowing = true;
  Debug::Log("-------- Interstitial dismissed --------");
  const DateTime now = Now();
  currentTime_Interstitial = now;
  interstitialCappingTime = now;
  appOpenCappingTime = now;
  UpdateGameSound(true);
  isIntersitialOpened = false;
  LoadInterstitial();
}

void AdController::OnInterstitialRevenuePaidEvent(std::string, vb::MaxAdInfo adInfo) {
  Debug::Log("-------- Interstitial revenue paid --------");
  AdConstants::IsAdWasShowing = true;
  TrackAdRevenue("Interstitial", adInfo);
}
