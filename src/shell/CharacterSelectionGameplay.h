// CharacterSelectionGameplay.h: on the hub's object, shows the chosen
// character and weapon in the world and turns the HUD canvas and cameras
// around while the character screen is open during play.
//
//   csg->playerMeshes = {...};  csg->weapons = {...};   // by Character and Weapon number
//   csg->SelectCharacter();                             // after a new choice or unlock
//   csg->Back();                                        // the character screen's back control
//
// A stored number outside the lists falls back to entry 0 (always
// unlocked) with one warning. In first-person view the figure stays hidden.
#pragma once

#include <vector>

#include "platform/camera/camera_rig.h"
#include "platform/engine/engine.h"
#include "platform/render/render.h"
#include "platform/ui/canvas.h"

class CharacterSelectionGameplay : public vb::MonoBehaviour {
 public:
  vb::Ref<vb::Canvas> _canvas;
  vb::Ref<vb::VirtualCamera> characterSelectionPanelCam;
  vb::Ref<vb::VirtualCamera> playerCam;
  vb::Ref<vb::Camera> _camera;
  vb::Ref<vb::GameObject> activePlayer;
  vb::Ref<vb::GameObject> activeWeapon;
  std::vector<vb::Ref<vb::GameObject>> playerMeshes;
  std::vector<vb::Ref<vb::GameObject>> weapons;

  void Start() override;
  void SelectCharacter();
  void SelectWeapon();
  void SetCanvasModeToScreenSpaceCamera(bool ScreenSpaceCamera);
  void Init();
  void Back();
  void WeaponBack();
};
