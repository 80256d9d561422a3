/*
 * Binds two tables of captureless functions to the preference calls, one for characters and one
 * for weapons, so that the same unlock code can serve both. Each table is built once, on first
 * use, and lives until the program ends, so callers may keep its address.
 */
#include "shell/ItemStore.h"

#include "shell/GamePrefs.h"

const ItemStore& ItemStore::Characters() {
  static const ItemStore store{
      [](int i) { return GamePrefs::GetCharacterRewardedCounter(i); },
      [](int i, int n) { GamePrefs::SetCharacterRewardedCounter(i, n); },
      [](int i) { return GamePrefs::GetCharacterStatus(i); },
      [](int i) { GamePrefs::SetCharacterStatus(i); },
      [](int i) { GamePrefs::CurrentCharacter(i); },
  };
  return store;
}

const ItemStore& ItemStore::Weapons() {
  static const ItemStore store{
      [](int i) { return GamePrefs::GetWeaponRewardedCounter(i); },
      [](int i, int n) { GamePrefs::SetWeaponRewardedCounter(i, n); },
      [](int i) { return GamePrefs::GetWeaponStatus(i); },
      [](int i) { GamePrefs::SetWeaponStatus(i); },
      [](int i) { GamePrefs::CurrentWeapon(i); },
  };
  return store;
}
