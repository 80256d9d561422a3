/*
 * Runs a loop of wait, countdown, ad break and interstitial. Scenario does the waiting and
 * counting, ActivateAdBreakPanel stops the game, and the OK button leads to ShowTimerInterstitial,
 * which resumes it and calls CheckScenario for the next round. timerRoutine holds the current
 * round, so a restart can stop it first.
 */
#include "ads/GameplayTimerAd.h"

#include "ads/AdsManager.h"
#include "ads/AdsRemote.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/log.h"

using vb::Debug;

void GameplayTimerAd::Start() {
  // Holds a Ref rather than a bare pointer, so a tap after this component is destroyed does
  // nothing.
  if (ok) ok->onClick.AddListener([self = vb::Ref<GameplayTimerAd>(this)] {
    if (self) self->ShowTimerInterstitial();
  });
  CheckScenario();
  if (adBreakPanel) adBreakPanel->SetActive(false);
  if (adCounter) adCounter->SetActive(false);
}

void GameplayTimerAd::OnDestroy() {
  // Leaving with the game stopped would keep it stopped in the next scene.
  if (breakShown_ && vb::Engine::Current()) vb::Time::set_timeScale(1);
}

void GameplayTimerAd::CheckScenario() {
  const int32_t seconds = AdsRemote::GameplayTimerAd();
  if (seconds <= 0) return;
  if (timerRoutine) StopCoroutine(timerRoutine);
  // A setting of 60 waits 61 seconds.
  timerRoutine = StartCoroutine(Scenario(static_cast<float>(seconds) + 1));
}

bool GameplayTimerAd::InterstitialAvailable() { return AdsManager::IsInterstitialAvailable(); }

void GameplayTimerAd::SetCounterLabel(const std::string& text) {
  if (adCounterText) adCounterText->text = text;
}

// With a wait of 61 seconds, the label shows 3 at 61, 2 at 62 and 1 at 63, and the panel opens at
// 64.
vb::Routine GameplayTimerAd::Scenario(float time) {
  co_await vb::WaitForSeconds(time);
  if (!InterstitialAvailable()) {
    Debug::Log("Starting ad time again as inter is not available");
    // Stops this routine and starts the next; nothing here runs after it.
    CheckScenario();
    co_return;
  }
  if (adCounter) adCounter->SetActive(true);
  counter_ = 3;
  SetCounterLabel("Ad is loading in: " + std::to_string(counter_));
  co_await vb::WaitForSeconds(1);
  for (;;) {
    --counter_;
    if (counter_ <= 0) {
      SetCounterLabel("");
      if (adCounter) adCounter->SetActive(false);
      ActivateAdBreakPanel();
      co_return;
    }
    SetCounterLabel("Ad is loading in: " + std::to_string(counter_));
    co_await vb::WaitForSeconds(1);
  }
}

void GameplayTimerAd::ActivateAdBreakPanel() {
  if (!ok || !adBreakPanel) {
    // A stopped game with nothing to tap would stay stopped for good.
    Debug::LogWarning("Timer ad: no ad-break panel or OK button; break skipped");
    CheckScenario();
    return;
  }
  adBreakPanel->SetActive(true);
  AdsManager::ShowMRecAD(kPlacement);
  // Tells OnDestroy that this component stopped the game and must restart it.
  breakShown_ = true;
  vb::Time::set_timeScale(0);
}

void GameplayTimerAd::ShowTimerInterstitial() {
  // Time must run again before CheckScenario, whose wait counts scaled seconds.
  vb::Time::set_timeScale(1);
  breakShown_ = false;
  AdsManager::ShowInterstitialAD(kPlacement);
  AdsManager::HideMRecAD();
  if (adBreakPanel) adBreakPanel->SetActive(false);
  CheckScenario();
}
