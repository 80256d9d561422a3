/*
 * Adapts the shared reward zone to weapons by supplying their store, names and models. The
 * progress refresh is subscribed only between OnEnable and OnDisable, and ShowOnPlayer passes on
 * to the gameplay weapon selection when the main manager has one.
 */
#include "shell/WeaponEnvPickUpRewarded.h"

#include "shell/EventManager.h"
#include "shell/CharacterSelectionGameplay.h"
#include "shell/MainManager.h"

WeaponEnvPickUpRewarded::WeaponEnvPickUpRewarded() {
  videosRequired = 5;
  for (int i = 0; i < 6; ++i) weaponNames.emplace_back(WeaponDisplayName(static_cast<Weapon>(i)));
}

void WeaponEnvPickUpRewarded::Awake() { ShowOnly(weapons); }

void WeaponEnvPickUpRewarded::OnEnable() {
  EventManager::UpdateWeaponVideoCounter += vb::Bind<&WeaponEnvPickUpRewarded::Refresh>(this);
}

void WeaponEnvPickUpRewarded::OnDisable() {
  EventManager::UpdateWeaponVideoCounter -= vb::Bind<&WeaponEnvPickUpRewarded::Refresh>(this);
}

std::string WeaponEnvPickUpRewarded::ItemName() const {
  // A negative index becomes a huge unsigned number, so the one range check below covers both ends
  // and gives an empty name.
  const auto i = static_cast<size_t>(ItemIndex());
  return i < weaponNames.size() ? weaponNames[i] : std::string();
}

const ItemStore& WeaponEnvPickUpRewarded::Store() const { return ItemStore::Weapons(); }

void WeaponEnvPickUpRewarded::ShowOnPlayer() const {
  if (MainManager::instance && MainManager::instance->characterSelectionGameplay)
    MainManager::instance->characterSelectionGameplay->SelectWeapon();
}
