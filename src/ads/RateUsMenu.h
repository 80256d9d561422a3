// RateUsMenu.h: the main menu's rate-us button and its five-star panel. Four
// or five stars go on to the rate dialog (through the ad controller's rate
// prompt) and hide the button for good; fewer show a thank-you.
//
//   auto* m = go->AddComponent<RateUsMenu>();
//   m->rateUsPanel = panel;  m->rateUsThanks = thanks;  m->goldenStars = {...};  m->rateusBtn = button;
//   button->onClick.AddListener([m] { m->CheckScenerio(); });
//   star3->onClick.AddListener([m] { m->RateUs(3); });
//
// The panel stops the game while it waits for a star. The menu's character
// stand belongs to the menu hub, a layer above: the hub subscribes to
// HideCharacterStand. A star tapped while an answer is running is ignored.
#pragma once

#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class RateUsMenu : public vb::MonoBehaviour {
 public:
  static inline const char* kMrecPlacement = "rateus_mrec";
  // Raised where the menu's character stand must go.
  static inline vb::Event<> HideCharacterStand;

  vb::Ref<vb::GameObject> rateUsPanel;
  vb::Ref<vb::GameObject> rateUsThanks;
  std::vector<vb::Ref<vb::GameObject>> goldenStars;
  vb::Ref<vb::GameObject> rateusBtn;

  void Start() override;
  // The rate-us button.
  void CheckScenerio();
  // Star `id`, 1 to 5.
  void RateUs(int id);
  // The first `count` of `stars` on or off.
  void HandleStars(const std::vector<vb::Ref<vb::GameObject>>& stars, bool on, int count);

  bool answering() const { return answer_.IsRunning(); }

 private:
  vb::Routine Answer(int id);
  vb::Coroutine answer_;
};
