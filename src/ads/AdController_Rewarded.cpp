// Rewarded videos: one kept loaded, shown with the game's reward action,
// and exactly one decision per showing: the reward runs once when the
// reward notice came before the ad closed, and never otherwise. A showing
// the stuck-show watchdog gave back keeps its decision open until its own
// close, or until the next video starts.
#include <utility>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdsAnalytics.h"
#include "platform/engine/log.h"

using vb::Debug;

namespace {
vb::MediationSdk& Sdk() { return vb::MediationSdk::Current(); }
// Bounds how long one load may hold the loading flag without an answer. Without this limit, a lost
// callback would block every later load, since LoadRewardedAd returns while the flag is set.
constexpr float kLoadWatchdogSeconds = 60;
}  // namespace

// When loading is not yet possible this returns before rewardedSetUp_ is set, so a later call can
// still do the set-up. Once set, the flag keeps the handlers from being added twice, which would
// count one notice twice.
void AdController::InitializeRewardedAds() {
  if (rewardedSetUp_ || !IsRewardedAdReadyToLoad()) return;
  rewardedSetUp_ = true;
  Debug::Log("-------- Initializing Rewarded Ad --------");
  currentTime_Rewarded = Now();
  vb::MaxFullscreenEvents& e = Sdk().Rewarded;
  e.OnAdLoadedEvent += vb::Bind<&AdController::OnRewardedAdLoadedEvent>(this);
  e.OnAdLoadFailedEvent += vb::Bind<&AdController::OnRewardedAdLoadFailedEvent>(this);
  e.OnAdDisplayFailedEvent += vb::Bind<&AdController::OnRewardedAdDisplayFailedEvent>(this);
  e.OnAdDisplayedEvent += vb::Bind<&AdController::OnRewardedAdDisplayedEvent>(this);
  e.OnAdClickedEvent += vb::Bind<&AdController::OnRewardedAdClickedEvent>(this);
  e.OnAdHiddenEvent += vb::Bind<&AdController::OnRewardedAdHiddenEvent>(this);
  e.OnAdReceivedRewardEvent += vb::Bind<&AdController::OnRewardedAdReceivedRewardEvent>(this);
  e.OnAdRevenuePaidEvent += vb::Bind<&AdController::OnRewardedAdRevenuePaidEvent>(this);
  // Comes after the subscriptions, so the answer to this first load finds its handlers in place.
  LoadRewardedAd();
}

// Mirrors the subscriptions in InitializeRewardedAds one for one. A handler added there needs its
// removal here, or the SDK's events keep a binding to this controller.
void AdController::unregisterRewardedEvents() {
  vb::MaxFullscreenEvents& e = Sdk().Rewarded;
  e.OnAdLoadedEvent -= vb::Bind<&AdController::OnRewardedAdLoadedEvent>(this);
  e.OnAdLoadFailedEvent -= vb::Bind<&AdController::OnRewardedAdLoadFailedEvent>(this);
  e.OnAdDisplayFailedEvent -= vb::Bind<&AdController::OnRewardedAdDisplayFailedEvent>(this);
  e.OnAdDisplayedEvent -= vb::Bind<&AdController::OnRewardedAdDisplayedEvent>(this);
  e.OnAdClickedEvent -= vb::Bind<&AdController::OnRewardedAdClickedEvent>(this);
  e.OnAdHiddenEvent -= vb::Bind<&AdController::OnRewardedAdHiddenEvent>(this);
  e.OnAdReceivedRewardEvent -= vb::Bind<&AdController::OnRewardedAdReceivedRewardEvent>(this);
  e.OnAdRevenuePaidEvent -= vb::Bind<&AdController::OnRewardedAdRevenuePaidEvent>(this);
}

bool AdController::IsRewardedAdReadyToLoad() {
  return !AdsIds::RewardedAdUnitId().empty() && AdConstants::showRewardedAd && !isRewardedAdisbeingLoaded &&
         isSdkInitialized;
}

void AdController::LoadRewardedAd() {
  if (!IsRewardedAdReadyToLoad()) return;
  // Set before the SDK is asked: an answer that arrives inside the call then clears the flag,
  // instead of having its result overwritten.
  isRewardedAdisbeingLoaded = true;
  // The name is the key by which both load answers cancel this timer, so the strings must stay
  // equal. Running out only reopens the gate; it starts no load itself.
  Invoke("resetRewardedAdisbeingLoaded", kLoadWatchdogSeconds, [this] { resetRewardedAdisbeingLoaded(); });
  Sdk().LoadRewardedAd(AdsIds::RewardedAdUnitId());
}

void AdController::resetRewardedAdisbeingLoaded() { isRewardedAdisbeingLoaded = false; }

// The set-up and the hidden notice both stamp currentTime_Rewarded, so a loaded video can still
// count as unavailable while AdDelayReward holds it back.
bool AdController::IsRewardedAdAvailable() {
  const std::string unit = AdsIds::RewardedAdUnitId();
  return !unit.empty() && Sdk().IsRewardedAdReady(unit) && AdConstants::showRewardedAd &&
         ClockAllows(currentTime_Rewarded, AdConstants::AdDelayReward) && isSdkInitialized;
}

void AdController::ShowRewardedAd(std::function<void()> rewardAction, const std::string& adPlacement) {
  // A second request while a video plays must not take over the first one's
  // reward; the player already sees an ad, so no alert either.
  if (rewardedShowing_) {
    Debug::Log("-------- Rewarded Ad is already showing --------");
    return;
  }
  if (FullscreenAdBusy()) {
    Debug::Log("-------- Not Showing Rewarded, another ad is on screen --------");
    return;
  }
  // The next video starts: the last one's notices can no longer be told from
  // this one's, so its decision is taken now, before its action is replaced.
  // Its action may ask for a video itself: this request then starts afresh.
  if (rewardDecisionOpen_ && IsRewardedAdAvailable()) {
    DecideOpenShowing();
    ShowRewardedAd(std::move(rewardAction), adPlacement);
    return;
  }
  gaveRewardAction = std::move(rewardAction);
  AdConstants::sawRewarded = false;
  if (IsRewardedAdAvailable()) {
    if (AdsAnalytics* analytics = AdsAnalytics::Live()) analytics->AdAnalysis(AdType::REWARDED);
    UpdateGameSound(false);
    AdConstants::resumeFromAds = true;
    rewardedShowing_ = true;
    rewardedShownAt_ = Now();
    Sdk().ShowRewardedAd(AdsIds::RewardedAdUnitId(), adPlacement);
    return;
  }
  Debug::Log("-------- Rewarded Ad is not ready yet --------");
  NoAdAvailable();
  LoadRewardedAd();
}

void AdController::NoAdAvailable() {
  Debug::Log("-------- No Rewarded Ad Available --------");
  ShowNativeAlert();
  noRewardedVideoMethod();
}

void AdController::GiveBackStuckRewarded() {
  rewardedShowing_ = false;
  AdConstants::resumeFromAds = false;
  const DateTime now = Now();
  currentTime_Rewarded = now;
  interstitialCappingTime = now;
  UpdateGameSound(true);
  AdConstants::IsAdWasShowing = true;
  rewardDecisionOpen_ = true;
  openShowingEarned_ = AdConstants::sawRewarded;
  openShowingAction_ = gaveRewardAction;
  LoadRewardedAd();
}

void AdController::DecideOpenShowing() {
  rewardDecisionOpen_ = false;
  std::function<void()> action = std::exchange(openShowingAction_, {});
  if (!openShowingEarned_) {
    CancelReward();
    return;
  }
  // Paid to the caller of that showing, whatever was asked for since.
  PayReward(std::move(action));
}

// Relies on sawRewarded as it stands at the close: notice then close gives the reward, close
// without a notice cancels it. The hidden handler calls this once per showing, after clearing
// rewardedShowing_.
void AdController::DecideForReward() {
  if (AdConstants::sawRewarded)
    GaveReward();
  else
    CancelReward();
}

// A copy: the action may ask for the next video, which replaces the stored one.
void AdController::GaveReward() { PayReward(gaveRewardAction); }

void AdController::PayReward(std::function<void()> action) {
  if (shouldResetIntersititialTimeOnReward) {
    currentTime_Interstitial = Now();
    interstitialCappingTime = currentTime_Interstitial;
  }
  Debug::Log("-------- Gave Reward --------");
  if (action) action();
}

void AdController::CancelReward() {
  Debug::Log("-------- Reward Skipped --------");
  cancelRewardedAdMethod();
}

void AdController::OnRewardedAdLoadedEvent(std::string, vb::MaxAdInfo) {
  Debug::Log("-------- Rewarded ad loaded --------");
  isRewardedAdisbeingLoaded = false;
  // A timer left pending could clear the flag of a later load: with one load answered at 10 s and
  // another begun at 50 s, the first timer would end the second's guard at 60 s.
  CancelInvoke("resetRewardedAdisbeingLoaded");
  CancelInvoke("LoadRewardedAd");
  // The next failure counts as attempt 1 again.
  rewardedRetryAttempt = 0;
}

void AdController::OnRewardedAdLoadFailedEvent(std::string, vb::MaxErrorInfo errorInfo) {
  // Raised before the delay is computed, so the first failure after a success uses RetryDelay(1)
  // and the second RetryDelay(2).
  ++rewardedRetryAttempt;
  Debug::Log(std::string("-------- Rewarded ad failed to load with error code: ") + vb::ToString(errorInfo.Code) +
             " --------");
  // The retry goes through LoadRewardedAd, which would return at once if this flag were still set.
  isRewardedAdisbeingLoaded = false;
  CancelInvoke("resetRewardedAdisbeingLoaded");
  // Drops a retry already waiting, so repeated failures leave one scheduled load rather than
  // several.
  CancelInvoke("LoadRewardedAd");
  Invoke("LoadRewardedAd", RetryDelay(rewardedRetryAttempt), [this] { LoadRewardedAd(); });
}

void AdController::OnRewardedAdDisplayFailedEvent(std::string, vb::MaxErrorInfo errorInfo, vb::MaxAdInfo) {
  // The showing's one decision: later hidden or reward notices change nothing.
  // After the watchdog the game already has its sound back.
  const bool open = !rewardedShowing_ && rewardDecisionOpen_;
  if (!rewardedShowing_ && !open) return;
  rewardedShowing_ = rewardDecisionOpen_ = false;
  openShowingAction_ = {};
  Debug::Log(std::string("-------- Rewarded ad failed to display with error code: ") + vb::ToString(errorInfo.Code) +
             " --------");
  if (!open) {
    AdConstants::resumeFromAds = false;
    UpdateGameSound(true);
  }
  NoAdAvailable();
  LoadRewardedAd();
}

void AdController::OnRewardedAdDisplayedEvent(std::string, vb::MaxAdInfo) {
  Debug::Log("-------- Rewarded ad displayed --------");
  AdConstants::IsAdWasShowing = true;
}

void AdController::OnRewardedAdClickedEvent(std::string, vb::MaxAdInfo) {
  Debug::Log("-------- Rewarded ad clicked --------");
}

// A notice after the showing was decided only sets the flag, which the next show clears.
void AdController::OnRewardedAdReceivedRewardEvent(std::string, vb::MaxReward, vb::MaxAdInfo) {
  Debug::Log("-------- Rewarded ad received reward --------");
  AdConstants::sawRewarded = true;
  // No other video has started since the watchdog: the notice is that showing's.
  if (rewardDecisionOpen_ && !rewardedShowing_) openShowingEarned_ = true;
}

void AdController::OnRewardedAdHiddenEvent(std::string, vb::MaxAdInfo) {
  // A close after the watchdog gave up still ends an ad on screen: the return from it offers no app-open ad.
  if (!rewardedShowing_) {
    AdConstants::IsAdWasShowing = true;
    if (!rewardDecisionOpen_) return;
    // The long video's own close; the game has had its sound back since the watchdog.
    Debug::Log("-------- Rewarded ad dismissed --------");
    const DateTime now = Now();
    currentTime_Rewarded = now;
    interstitialCappingTime = now;
    DecideOpenShowing();
    LoadRewardedAd();
    return;
  }
  rewardedShowing_ = false;
  AdConstants::resumeFromAds = false;
  Debug::Log("-------- Rewarded ad dismissed --------");
  const DateTime now = Now();
  currentTime_Rewarded = now;
  interstitialCappingTime = now;
  UpdateGameSound(true);
  AdConstants::IsAdWasShowing = true;
  DecideForReward();
  LoadRewardedAd();
}

void AdController::OnRewardedAdRevenuePaidEvent(std::string, vb::MaxAdInfo adInfo) {
  Debug::Log("-------- Rewarded ad revenue paid --------");
  AdConstants::IsAdWasShowing = true;
  TrackAdRevenue("Rewarded", adInfo);
}
