// CharacterEnvPickUpRewarded.h: a reward zone in the world that unlocks one
// character by rewarded videos ("Get_Env_Characters"; 3 by default).
//
//   auto* z = go->AddComponent<CharacterEnvPickUpRewarded>();
//   z->characterName = Character::Character6;            // "Fox"
//   z->characters = {...};                               // a model per Character number
//
// Shares the count "characterCounter_N" with the character screens and
// refreshes it on EventManager::UpdateCharacterVideoCounter while enabled.
// The behaviour is EnvPickUpRewarded's.
#pragma once

#include <string>
#include <vector>

#include "shell/Character.h"
#include "shell/EnvPickUpRewarded.h"

class CharacterEnvPickUpRewarded : public EnvPickUpRewarded {
 public:
  CharacterEnvPickUpRewarded();

  std::vector<std::string> characterNames;
  Character characterName = Character::Character1;
  std::vector<vb::Ref<vb::GameObject>> characters;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  int RawItem() const override { return static_cast<int>(characterName); }
  int ItemCount() const override { return 10; }
  std::string ItemName() const override;
  const char* Placement() const override { return "Get_Env_Characters"; }
  const char* Kind() const override { return "character"; }
  const ItemStore& Store() const override;
  void ShowOnPlayer() const override;

 private:
  void Refresh() { RefreshProgress(); }
};
