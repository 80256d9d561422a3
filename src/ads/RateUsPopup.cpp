/*
 * Counts play time frame by frame, opens the rating panel when a threshold is reached, and turns
 * one star tap into a thank-you or a stored rating. Update adds to timerCount and calls
 * ShowRateUI. StarClick then lights the stars and starts the Answer coroutine, whose handle
 * answer_ holds off further taps until it ends. Two PlayerPrefs flags carry the rating and the
 * first showing across runs, so Awake removes the popup at once for a player who has rated.
 */
#include "ads/RateUsPopup.h"

#include "ads/AdController.h"
#include "ads/AdsAnalytics.h"
#include "ads/AdsRemote.h"
#include "ads/GameplayTimerAd.h"
#include "ads/InappReviewManager.h"
#include "platform/engine/engine.h"
#include "platform/storage/player_prefs.h"

using vb::PlayerPrefs;

bool RateUsPopup::IsRated() { return PlayerPrefs::GetInt(IS_RATED_KEY, 0) != 0; }
void RateUsPopup::IsRated(bool on) { PlayerPrefs::SetInt(IS_RATED_KEY, on ? 1 : 0); }
bool RateUsPopup::IsFirstTimeRateUsDisplayed() { return PlayerPrefs::GetInt(FIRST_TIME_KEY, 0) != 0; }
void RateUsPopup::IsFirstTimeRateUsDisplayed(bool on) { PlayerPrefs::SetInt(FIRST_TIME_KEY, on ? 1 : 0); }

namespace {
bool Up(const vb::Ref<vb::GameObject>& go) { return go && go->activeInHierarchy(); }
void Show(const vb::Ref<vb::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
// A full-screen ad (or an interstitial's pause) or the timer ad's break: the popup would open beneath it.
bool AdUp() {
  if (AdController::instance && AdController::instance->IsFullscreenAdBusy()) return true;
  for (GameplayTimerAd* t : vb::FindObjectsOfType<GameplayTimerAd>())
    if (t->breakShown()) return true;
  return false;
}
}  // namespace

void RateUsPopup::Awake() {
  if (IsRated()) Object::Destroy(gameObject());
}

void RateUsPopup::Update() {
  if (IsRated() || Up(rateUsBG) || Up(thankYouPanel)) return;
  timerCount += vb::Time::deltaTime();
  if (IsFirstTimeRateUsDisplayed()) {
    const int32_t every = AdsRemote::RateUsPopupSeconds();
    // A period of zero or less turns repeat showings off; clearing the count makes a later
    // positive period start from nothing.
    if (every <= 0) {
      timerCount = 0;
      return;
    }
    if (timerCount >= static_cast<float>(every) && !AdUp()) ShowRateUI();
  } else if (timerCount >= kFirstShowing && !AdUp()) {
    // Set before the panel opens, so from here on the remote period replaces the 65-second
    // threshold.
    IsFirstTimeRateUsDisplayed(true);
    ShowRateUI();
  }
}

void RateUsPopup::ShowRateUI() {
  timerCount = 0;
  for (auto& s : stars) Show(s, false);
  Show(thankYouPanel, false);
  Show(rateUsBG, true);
  Show(rateUsPanel, true);
}

void RateUsPopup::StarClick(int index) {
  // One answer at a time: a second tap would rate, log and review twice.
  if (answer_.IsRunning()) return;
  index = index < 0 ? 0 : index > 4 ? 4 : index;
  // Index 2 lights stars 0 to 2 and darkens 3 and 4.
  for (size_t i = 0; i < stars.size(); ++i) Show(stars[i], static_cast<int>(i) <= index);
  answer_ = StartCoroutine(Answer(index));
}

vb::Routine RateUsPopup::Answer(int index) {
  if (index <= 2) {
    co_await vb::WaitForSecondsRealtime(0.5f);
    Show(rateUsPanel, false);
    Show(thankYouPanel, true);
    timerCount = 0;
    if (AdsAnalytics* a = AdsAnalytics::Live()) a->CustomEvent("Rate_US_Less_Then_4");
    co_return;
  }
  if (AdsAnalytics* a = AdsAnalytics::Live()) a->CustomEvent("Rate_US_" + std::to_string(index + 1) + "_Star");
  IsRated(true);
  // The review runs as the review manager's coroutine, so it does not belong to the object
  // destroyed below.
  if (AdController::instance)
    if (InappReviewManager* iap = AdController::instance->iapInstance.get()) iap->StartCoroutine(iap->requireRate());
  co_await vb::WaitForSecondsRealtime(1);
  Object::Destroy(gameObject());
}
