#include "ads/NativeAndroidRateDialogListener.h"

#include <charconv>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/InappReviewManager.h"
#include "ads/RateDialogResources.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

using vb::Debug;

void NativeAndroidRateDialogListener::Start() {
  vb::Time::set_timeScale(0);
  if (rateButton) rateButton->interactable = false;
  if (title) title->text = "Enjoying " + productName;
}

void NativeAndroidRateDialogListener::starsClicked(vb::GameObject* starIndex) {
  if (!starIndex || closed_) return;
  const std::string& name = starIndex->name();
  int value = -1;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
  // The whole name must be a number that fits the list: with five stars "4" passes, while "5",
  // "-1" and "2a" are refused and leave the earlier choice in place.
  if (ec != std::errc() || end != name.data() + name.size() || value < 0 ||
      value >= static_cast<int>(stars.size())) {
    Debug::LogWarning("Rate dialog: '" + name + "' is not a star number");
    return;
  }
  index = value;
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->sprite = static_cast<int>(i) <= index ? activeStar : passiveStar;
  if (rateButton) rateButton->interactable = true;
  if (index >= 3 && finalPanel) finalPanel->SetActive(true);
}

void NativeAndroidRateDialogListener::rateInStoreClicked() {
  if (closed_) return;
  if (index >= 3) {
    // The review sheet leaves the app; coming back must not bring an app-open ad.
    AdConstants::IsAdWasShowing = true;
    // The loading screen covers the wait for the store's sheet.
    if (RateDialogResources::Has(RateDialogResources::kLoadingScreen))
      RateDialogResources::Instantiate(RateDialogResources::kLoadingScreen);
    if (AdController::instance)
      if (InappReviewManager* iap = AdController::instance->iapInstance.get()) iap->StartCoroutine(iap->requireRate());
    AdConstants::userHasRatedApp();
  }
  laterBtnClicked();
}

void NativeAndroidRateDialogListener::laterBtnClicked() {
  // A second tap before the end of the frame finds the dialog still there.
  if (closed_) return;
  closed_ = true;
  vb::Time::set_timeScale(1);
  Object::Destroy(gameObject());
}
