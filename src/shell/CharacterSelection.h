// CharacterSelection.h: the character screen, in the main menu (confirm
// starts the game) and during play as the hub's Character panel (confirm
// returns to play with the chosen character).
//
//   cs->allCharacterBtns = {...};      // one per Character number
//   cs->playerMeshes = {...};          // preview figure per Character number
//   cs->weapons = {...};               // weapon model per Weapon number
//   cs->back = confirm;                // hidden while a locked one is chosen
//
// currentCharacter only ever names an unlocked character; it is stored by
// Back (and by a reward that unlocks one). During play the HUD stops the
// world behind the screen; Back hands over to the hub's CharacterSelectionGameplay::Back.
#pragma once

#include <memory>
#include <vector>

#include "shell/ShopPanel.h"

class CharacterShopButtonHandler;

inline constexpr int kCharacterCount = 10;
inline constexpr int kWeaponCount = 6;

class CharacterSelection : public ShopPanel {
 public:
  std::vector<vb::Ref<CharacterShopButtonHandler>> allCharacterBtns;
  std::vector<vb::Ref<vb::GameObject>> playerMeshes;
  std::vector<vb::Ref<vb::GameObject>> weapons;
  vb::Ref<vb::GameObject> characterParent;
  int currentCharacter = 0;

  void Start() override;
  void Init() override;
  void Back() override;
  // Hidden during play by another route than its back control, it starts the world again and puts
  // the stored figure back on the player.
  void OnDisable() override;
  void HandleCharacter(int id);
  void Select(int index) override;

 private:
  vb::Routine StartRoutine();
  vb::Routine ConfirmRoutine();
  vb::Coroutine confirm_;
};
