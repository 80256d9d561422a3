// GameplayTimerAd.h: the interstitial that interrupts play at a remote
// interval. When the interval has run out and an interstitial could show,
// a three-second countdown appears, then the ad-break panel stops the game
// with an MREC until its OK button shows the interstitial and starts the
// next interval.
//
//   auto* t = go->AddComponent<GameplayTimerAd>();
//   t->ok = okButton;  t->adBreakPanel = panel;  t->adCounter = counter;  t->adCounterText = label;
//
// The interval is AdsRemote::GameplayTimerAd() + 1 seconds of game time,
// read afresh at every CheckScenario; 0 or less switches the ad off. All its
// waits are in scaled time, so nothing counts while the game is stopped.
// Without an OK button or a panel the break is skipped, never shown: the
// game is never stopped without a way back.
#pragma once

#include <string>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/ui.h"

class GameplayTimerAd : public vb::MonoBehaviour {
 public:
  static inline const std::string kPlacement = "gameplay_timer_ad";

  vb::Ref<vb::Button> ok;
  vb::Ref<vb::GameObject> adBreakPanel;
  vb::Ref<vb::GameObject> adCounter;
  vb::Ref<vb::Text> adCounterText;
  vb::Coroutine timerRoutine;

  void Start() override;
  void OnDestroy() override;

  // Restarts the interval (stops the running one first).
  void CheckScenario();
  void ActivateAdBreakPanel();
  // The OK button: the interstitial, then the next interval.
  void ShowTimerInterstitial();
  vb::Routine Scenario(float time);

  bool breakShown() const { return breakShown_; }
  int counter() const { return counter_; }

 protected:
  // The facade's answer; tests stand in for an ad controller here.
  virtual bool InterstitialAvailable();

 private:
  void SetCounterLabel(const std::string& text);
  int counter_ = 0;
  bool breakShown_ = false;
};
