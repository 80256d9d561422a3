#include "shell/WeaponButtonHandler.h"

#include "shell/GamePrefs.h"
#include "shell/WeaponSelection.h"

void WeaponButtonHandler::Awake() {
  weaponSelection = GetComponentInParent<WeaponSelection>(true);
  ShopButton::Awake();
}

const ShopButton::ItemStore& WeaponButtonHandler::Store() const {
  static const ItemStore store{
      [](int i) { return GamePrefs::GetWeaponRewardedCounter(i); },
      [](int i, int n) { GamePrefs::SetWeaponRewardedCounter(i, n); },
      [](int i) { return GamePrefs::GetWeaponStatus(i); },
      [](int i) { GamePrefs::SetWeaponStatus(i); },
      [](int i) { GamePrefs::CurrentWeapon(i); },
      nullptr,
  };
  return store;
}

ShopPanel* WeaponButtonHandler::Screen() const { return weaponSelection.get(); }
