// App-open ads: offered once on the first scene as soon as one loads, and
// on every return to the app, unless the return follows one of the app's
// own ads or dialogs (AdConstants::IsAdWasShowing) or the cap still runs.
#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdsAnalytics.h"
#include "ads/AdsRemoteConfig.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

using vb::Debug;

namespace {
vb::MediationSdk& Sdk() { return vb::MediationSdk::Current(); }
}  // namespace

void AdController::InitializeAppOpenAds() {
  // The flag is raised only after every gate has passed, so a call made too early, say before the
  // SDK has started, leaves no trace and a later call can still set the format up.
  if (appOpenSetUp_ || !IsAppOpenAdReadyToLoad() || !AdsRemoteConfig::Use_AppOpen_Ad) return;
  appOpenSetUp_ = true;
  Debug::Log("-------- Initializing App Open Ad --------");
  // This starts the clock that IsAppOpenAdAvailable reads. ShowAppLovinAppOpen goes by
  // appOpenCappingTime instead, so starting the clock here does not delay the first ad.
  ResetAppOpenTime();
  vb::MaxFullscreenEvents& e = Sdk().AppOpen;
  // The handlers are attached before the first load below, so its outcome cannot arrive unheard.
  e.OnAdHiddenEvent += vb::Bind<&AdController::OnAppOpenDismissedEvent>(this);
  e.OnAdLoadedEvent += vb::Bind<&AdController::OnAppOpenLoadedEvent>(this);
  e.OnAdLoadFailedEvent += vb::Bind<&AdController::OnAppOpenLoadFailedEvent>(this);
  e.OnAdDisplayFailedEvent += vb::Bind<&AdController::OnAppOpenDisplayFailedEvent>(this);
  e.OnAdRevenuePaidEvent += vb::Bind<&AdController::OnAppOpenRevenuePaidEvent>(this);
  reloadAppOpen();
}

// Mirrors the subscriptions in InitializeAppOpenAds one for one; a handler added there needs its
// removal here, or it would outlive the controller.
void AdController::unregisterAppOpenEvents() {
  vb::MaxFullscreenEvents& e = Sdk().AppOpen;
  e.OnAdHiddenEvent -= vb::Bind<&AdController::OnAppOpenDismissedEvent>(this);
  e.OnAdLoadedEvent -= vb::Bind<&AdController::OnAppOpenLoadedEvent>(this);
  e.OnAdLoadFailedEvent -= vb::Bind<&AdController::OnAppOpenLoadFailedEvent>(this);
  e.OnAdDisplayFailedEvent -= vb::Bind<&AdController::OnAppOpenDisplayFailedEvent>(this);
  e.OnAdRevenuePaidEvent -= vb::Bind<&AdController::OnAppOpenRevenuePaidEvent>(this);
}

void AdController::reloadAppOpen() {
  const std::string unit = AdsIds::AppOpenAdUnitId_MAX();
  if (!unit.empty()) Sdk().LoadAppOpenAd(unit);
}

bool AdController::IsAppOpenAdReadyToLoad() {
  return !AdsIds::AppOpenAdUnitId_MAX().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showApplovinAppOpen && !isAppOpenAdisbeingLoaded && isSdkInitialized;
}

bool AdController::IsAppOpenAdAvailable() {
  const std::string unit = AdsIds::AppOpenAdUnitId_MAX();
  return !unit.empty() && Sdk().IsAppOpenAdReady(unit) && AdConstants::shouldDisplayAds() &&
         AdConstants::showApplovinAppOpen && ClockAllows(currentTime_AppOpenAd, AdConstants::adDelay) &&
         isSdkInitialized;
}

void AdController::ResetAppOpenTime() { currentTime_AppOpenAd = Now(); }

void AdController::ShowAppLovinAppOpen(const std::string& placement) {
  if (!AdsRemoteConfig::Use_AppOpen_Ad) return;
  // The mark works once: the first offer after an ad or dialog is dropped and clears it, and the
  // next one is judged normally. It is tested before the other gates, so it is used up even when
  // one of them would have refused.
  if (AdConstants::IsAdWasShowing) {
    AdConstants::IsAdWasShowing = false;
    return;
  }
  // The device settings' switch and a started SDK hold here as for every format.
  const std::string unit = AdsIds::AppOpenAdUnitId_MAX();
  if (unit.empty() || !AdConstants::showApplovinAppOpen || !isSdkInitialized) return;
  if (FullscreenAdBusy()) {
    Debug::Log("----- Not Showing App Open Ad, another ad is on screen ------");
    return;
  }
  // With a cap of 30 seconds and an ad closed at 1000, offers are refused until 1030. An
  // interstitial's close sets this clock too, which keeps the two formats apart.
  if (!ClockAllows(appOpenCappingTime, AdsRemoteConfig::adDelayTime_sdk)) {
    Debug::Log("----- Not Showing App Open Ad due to Time Capping. ------");
    return;
  }
  if (!AdConstants::shouldDisplayAds()) return;
  if (Sdk().IsAppOpenAdReady(unit)) {
    if (AdsAnalytics* analytics = AdsAnalytics::Live()) analytics->AdAnalysis(AdType::OPEN_AD_MAX);
    // Mark and state are set before the SDK is called: a return to the app caused by this ad's own
    // closing then finds the mark and offers no second ad, and both end handlers find a showing to
    // end.
    AdConstants::IsAdWasShowing = true;
    appOpenShowing_ = true;
    appOpenShownAt_ = Now();
    Sdk().ShowAppOpenAd(unit, placement);
    return;
  }
  Debug::Log("Load App Open Ad");
  // Nothing is shown this time; the load is for a later offer.
  Sdk().LoadAppOpenAd(unit);
}

void AdController::OnApplicationPause(bool paused) {
  // A duplicate waiting for its end of frame does not offer a second ad.
  if (paused || instance.get() != this) return;
  Debug::Log("=============> Calling App Open Ads <===============");
  ShowAppLovinAppOpen("AppOpenOnResume");
}

void AdController::OnAppOpenLoadedEvent(std::string, vb::MaxAdInfo) {
  isAppOpenAdisbeingLoaded = false;
  // A load that succeeded makes a waiting retry pointless.
  CancelInvoke("reloadAppOpen");
  if (vb::SceneManager::GetActiveSceneIndex() == 0 && showMaxOpenAdOnSplashSecondTime) {
    ShowAppLovinAppOpen("AppOpenFirstTime");
    // The first-scene offer is spent after one try, even if ShowAppLovinAppOpen refused it. A load
    // that completes in another scene leaves it unspent.
    showMaxOpenAdOnSplashSecondTime = false;
  }
  Debug::Log("=============> Loaded App Open Ads <===============");
}

void AdController::OnAppOpenLoadFailedEvent(std::string, vb::MaxErrorInfo) {
  isAppOpenAdisbeingLoaded = false;
  Debug::Log("=============> Load Failed App Open Ads <===============");
  // Counted before the delay is computed, so the first failure waits 2 seconds, the second 4, and
  // the sixth and later ones 64.
  ++appOpenRetryAttempt;
  CancelInvoke("reloadAppOpen");
  Invoke("reloadAppOpen", RetryDelay(appOpenRetryAttempt), [this] { reloadAppOpen(); });
}

void AdController::OnAppOpenDisplayFailedEvent(std::string, vb::MaxErrorInfo, vb::MaxAdInfo) {
  if (!appOpenShowing_) return;
  appOpenShowing_ = false;
  Debug::Log("=============> Display Failed App Open Ads <===============");
  // No ad appeared, so the next return to the app must not be skipped. The clocks stay as they
  // were: a failed show costs no waiting time.
  AdConstants::IsAdWasShowing = false;
}

void AdController::OnAppOpenDismissedEvent(std::string, vb::MaxAdInfo) {
  // One end per showing; the clocks and the reload only while loading is allowed.
  if (!appOpenShowing_) return;
  appOpenShowing_ = false;
  // This has to come before the loading flag is raised below, since the test fails while that flag
  // is up.
  if (!IsAppOpenAdReadyToLoad()) return;
  Debug::Log("=============> Closed App Open Ads <===============");
  const DateTime now = Now();
  currentTime_AppOpenAd = now;
  appOpenCappingTime = now;
  // The interstitial's cap restarts as well, so that no interstitial follows straight after this
  // ad.
  interstitialCappingTime = now;
  isAppOpenAdisbeingLoaded = true;
  reloadAppOpen();
}

void AdController::OnAppOpenRevenuePaidEvent(std::string, vb::MaxAdInfo adInfo) {
  Debug::Log("=============> App Open Ads Renevue Paid <===============");
  TrackAdRevenue("App_Open", adInfo);
}
