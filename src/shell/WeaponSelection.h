// WeaponSelection.h: the weapon screen, the hub's Weapon panel during play
// (and usable in the menu, where confirming starts the game).
//
//   ws->allWeaponBtns = {...};   // one per Weapon number
//   ws->back = confirm;          // hidden while a locked one is chosen
//
// currentWeapon only ever names an unlocked weapon; Back stores it.
#pragma once

#include <memory>
#include <vector>

#include "shell/ShopPanel.h"

class WeaponButtonHandler;

class WeaponSelection : public ShopPanel {
 public:
  std::vector<vb::Ref<WeaponButtonHandler>> allWeaponBtns;
  int currentWeapon = 0;

  void Init() override;
  void Back() override;
  void Select(int index) override;
  // The weapon screen has no preview of its own.
  void HandleWeapon(int) {}

 private:
  vb::Routine ConfirmRoutine();
  vb::Coroutine confirm_;
};
