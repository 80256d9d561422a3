// WeaponButtonHandler.h: one weapon's button on the weapon screen: its
// unlock progress as watched/required, a video control that asks for a
// rewarded video ("Get_weapons_Pnl"), and a select control.
//
//   auto* b = go->AddComponent<WeaponButtonHandler>();   // under the screen
//   b->weapon = Weapon::Weapon3;  b->totalRewardCount = 2;
//
// The behaviour is ShopButton's; an unlock shows no interstitial.
#pragma once

#include "shell/Character.h"
#include "shell/ShopPanel.h"

class WeaponSelection;

class WeaponButtonHandler : public ShopButton {
 public:
  Weapon weapon = Weapon::Weapon1;

  void Awake() override;

 protected:
  int Item() const override { return static_cast<int>(weapon); }
  const ItemStore& Store() const override;
  const char* Placement() const override { return "Get_weapons_Pnl"; }
  ShopPanel* Screen() const override;

 private:
  vb::Ref<WeaponSelection> weaponSelection;
};
