/*
 * Runs the rate-us panel from the menu button to the answer. CheckScenerio opens the panel with
 * its MREC ad and stops time; RateUs starts Answer, which restarts time, lights the stars,
 * branches on the rating, and closes panel and ad after a short pause. The routine held in answer_
 * is what blocks a second tap.
 */
#include "ads/RateUsMenu.h"

#include "ads/AdConstants.h"
#include "ads/AdsManager.h"
#include "ads/MyAdsManager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

using vb::Debug;

void RateUsMenu::Start() {
  if (rateusBtn) rateusBtn->SetActive(AdConstants::shouldDisplayRateMenu());
}

void RateUsMenu::CheckScenerio() {
  if (!AdConstants::shouldDisplayRateMenu()) {
    Debug::Log("User has already rated");
    return;
  }
  HideCharacterStand();
  if (rateUsPanel) rateUsPanel->SetActive(true);
  AdsManager::ShowMRecAD(kMrecPlacement);
  HandleStars(goldenStars, false, static_cast<int>(goldenStars.size()));
  vb::Time::set_timeScale(0);
}

void RateUsMenu::RateUs(int id) {
  // One answer at a time: a second tap would prompt and log twice.
  if (answer_.IsRunning()) return;
  answer_ = StartCoroutine(Answer(id));
}

void RateUsMenu::HandleStars(const std::vector<vb::Ref<vb::GameObject>>& stars, bool on, int count) {
  for (int i = 0; i < count && i < static_cast<int>(stars.size()); ++i)
    if (stars[static_cast<size_t>(i)]) stars[static_cast<size_t>(i)]->SetActive(on);
}

vb::Routine RateUsMenu::Answer(int id) {
  // Time must run again before the wait below, since WaitForSeconds counts game time and would not
  // end at scale 0.
  vb::Time::set_timeScale(1);
  HideCharacterStand();
  HandleStars(goldenStars, true, id);
  if (id >= 4) {
    // The prompt reads "RATE_KEY" on its way to the dialog: clear it only after.
    MyAdsManager::PromptRateMenu();
    AdConstants::userHasRatedApp();
    if (rateusBtn) rateusBtn->SetActive(false);
  } else if (rateUsThanks) {
    // Switching off first makes a thank-you that is still showing activate anew; SetActive(true)
    // alone would change nothing on it.
    rateUsThanks->SetActive(false);
    rateUsThanks->SetActive(true);
  }
  AdsManager::LogEvent(id == 5 ? "Rate_US_5_Star" : id == 4 ? "Rate_US_4_Star" : "Rate_US_Less_Then_4");
  co_await vb::WaitForSeconds(0.2f);
  if (rateUsPanel) rateUsPanel->SetActive(false);
  AdsManager::HideMRecAD();
}
