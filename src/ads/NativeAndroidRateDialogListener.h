// NativeAndroidRateDialogListener.h: the rate dialog's own script: five
// stars, a rate button that sends a four- or five-star player to the store's
// review, and a close button. The dialog stops the game while it is open.
//
//   auto* d = root->AddComponent<NativeAndroidRateDialogListener>();
//   d->stars = {...five images named "0".."4"...};  d->rateButton = rate;  d->exitButton = close;
//   starButton->onClick.AddListener([d, star] { d->starsClicked(star); });
//   rate->onClick.AddListener([d] { d->rateInStoreClicked(); });
//
// A star's number is its object's name, counted from 0; a name that is not
// such a number (or names no star) is ignored with a warning. `index` 3 or
// more is a high rating; its rate button opens the loading screen
// (RateDialogResources::kLoadingScreen, when the scenes made one) and starts
// the store's review.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/ui.h"

class NativeAndroidRateDialogListener : public vb::MonoBehaviour {
 public:
  // The title's "Enjoying <product>": the engine keeps no product name.
  static inline std::string productName = "Voxel Builder";

  std::shared_ptr<vb::Sprite> passiveStar;
  std::shared_ptr<vb::Sprite> activeStar;
  vb::Ref<vb::Text> title;
  std::vector<vb::Ref<vb::Image>> stars;
  vb::Ref<vb::GameObject> finalPanel;
  vb::Ref<vb::Button> rateButton;
  vb::Ref<vb::Button> exitButton;
  int32_t index = 1;

  void Start() override;
  void starsClicked(vb::GameObject* starIndex);
  void rateInStoreClicked();
  void laterBtnClicked();

 private:
  bool closed_ = false;
};
