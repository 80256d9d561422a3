// RateUsPopup.h: the rate-us popup of play. It opens by itself after 65 s
// of counted play, then every Rate_us_popup seconds (AdsRemote) until the
// player gives four or five stars, which starts the in-app review and
// removes the popup for good.
//
//   auto* p = holder->AddComponent<RateUsPopup>();          // on an always-active object
//   p->rateUsBG = bg;  p->rateUsPanel = panel;  p->thankYouPanel = thanks;  p->stars = {...};
//   starButton[i]->onClick.AddListener([p, i] { p->StarClick(i); });   // i 0..4
//
// Play time counts only while neither the background nor the thank-you
// panel is up (the scene closes both). Due while a full-screen ad or the
// timer ad's break is up, it opens once that has gone. The popup leaves the
// time scale alone.
// A star tapped while an answer is running is ignored.
#pragma once

#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class RateUsPopup : public vb::MonoBehaviour {
 public:
  static inline const char* IS_RATED_KEY = "RateUsPopup_IsRated";
  static inline const char* FIRST_TIME_KEY = "IsFirstTimeRateUsDisplayed";
  static constexpr float kFirstShowing = 65;

  // Stored flags; written without an explicit save.
  static bool IsRated();
  static void IsRated(bool on);
  static bool IsFirstTimeRateUsDisplayed();
  static void IsFirstTimeRateUsDisplayed(bool on);

  vb::Ref<vb::GameObject> rateUsBG;
  vb::Ref<vb::GameObject> rateUsPanel;
  vb::Ref<vb::GameObject> thankYouPanel;
  std::vector<vb::Ref<vb::GameObject>> stars;
  float timerCount = 0;

  void Awake() override;
  void Update() override;
  // Star `index`, 0 to 4.
  void StarClick(int index);
  void ShowRateUI();

  bool answering() const { return answer_.IsRunning(); }

 private:
  vb::Routine Answer(int index);
  vb::Coroutine answer_;
};
