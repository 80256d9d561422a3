// Gameplay.h: the gameplay HUD, the panel shown while walking.
//
//   hud->run = ...;  hud->build = ...;  ...            // set in the scene
//   // first frame: binds run, build, setting, character, weapon, fly, fps
//
// Run toggles the controller's alwaysRun (its light green while on); build,
// setting, character and weapon open their panels (the character screen
// stops the world until its back control); fly only mirrors the
// controller's flight in the HUD (the scene binds what switches it); fps
// toggles first-person view and hides the character model while in it.
// jump and save are the scene's to bind.
#pragma once

#include "platform/voxel/character_controller.h"
#include "shell/UIPanel.h"

class Gameplay : public UIPanel {
 public:
  vb::Ref<vb::Button> run, build, setting, character, weapon, fly, jump, fps, save;
  vb::Ref<vb::GameObject> flyControls;
  bool shouldRun = false;
  vb::Ref<vb::ThirdPersonController> player;

  void Start() override;
  void Running();
  void Build();
  void Setting();
  void Character();
  void Weapon();
  void Fly();
  void FPS();
  // Shows or hides build and save (the catalogue and place-model flows do).
  void ShowBuildAndSave(bool on);
};
