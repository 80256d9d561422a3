// WeaponEnvPickUpRewarded.h: a reward zone in the world that unlocks one
// weapon by rewarded videos ("Get_Env_Weapons"; 5 by default).
//
//   auto* z = go->AddComponent<WeaponEnvPickUpRewarded>();
//   z->weaponName = Weapon::Weapon2;                  // "Golden Slap"
//   z->weapons = {...};                                  // a model per Weapon number
//
// Shares the count "weaponCounter_N" with the weapon screens and
// refreshes it on EventManager::UpdateWeaponVideoCounter while enabled.
// The behaviour is EnvPickUpRewarded's.
#pragma once

#include <string>
#include <vector>

#include "shell/Character.h"
#include "shell/EnvPickUpRewarded.h"

class WeaponEnvPickUpRewarded : public EnvPickUpRewarded {
 public:
  WeaponEnvPickUpRewarded();

  std::vector<std::string> weaponNames;
  Weapon weaponName = Weapon::Weapon1;
  std::vector<vb::Ref<vb::GameObject>> weapons;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  int RawItem() const override { return static_cast<int>(weaponName); }
  int ItemCount() const override { return 6; }
  std::string ItemName() const override;
  const char* Placement() const override { return "Get_Env_Weapons"; }
  const char* Kind() const override { return "weapon"; }
  const ItemStore& Store() const override;
  void ShowOnPlayer() const override;

 private:
  void Refresh() { RefreshProgress(); }
};
