/*
 * Supplies ShopButton with the weapon store and the enclosing screen, which Awake looks up before
 * the base Awake runs.
 */
#include "shell/WeaponButtonHandler.h"

#include "shell/WeaponSelection.h"

void WeaponButtonHandler::Awake() {
  weaponSelection = GetComponentInParent<WeaponSelection>(true);
  ShopButton::Awake();
}

const ItemStore& WeaponButtonHandler::Store() const { return ItemStore::Weapons(); }

ShopPanel* WeaponButtonHandler::Screen() const { return weaponSelection.get(); }
