// PlayerFigure.h: the chosen character's figure and weapon on the player.
//
//   auto* f = playerGo->AddComponent<PlayerFigure>();
//   f->figures = {...};  f->weapons = {...};   // by Character and Weapon number
//   f->player = controller;                      // the figure hides in first person
//
// Shows the stored choice on its first frame and whenever a selection
// screen reports a confirmed choice (UpdateCharacterVideoCounter,
// UpdateWeaponVideoCounter), and again when the screen that previews on
// these figures (previewPanel) closes, however it was closed. In
// first-person view only the weapon stays.
#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "platform/voxel/character_controller.h"

class PlayerFigure : public vb::MonoBehaviour {
 public:
  std::vector<vb::Ref<vb::GameObject>> figures;
  std::vector<vb::Ref<vb::GameObject>> weapons;
  vb::Ref<vb::ThirdPersonController> player;
  vb::Ref<vb::GameObject> previewPanel;

  // Shows the stored character and weapon.
  void Refresh();
  int shownCharacter() const { return character_; }
  int shownWeapon() const { return weapon_; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void ShowFigure();
  int character_ = 0;
  int weapon_ = 0;
  bool fps_ = false;
  bool previewing_ = false;
};
