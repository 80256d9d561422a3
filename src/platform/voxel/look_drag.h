// look_drag.h: the default UI's look drag (`UIDRAG`): a finger dragged on the world turns the view.
//
//   auto* look = GameObject::Create("UIDRAG")->AddComponent<vb::LookDrag>();
//   look->player = player;
//
// Every finger on the world that became a drag (touch_gestures.h) adds its
// motion to the player's lookInput, so two fingers that drag both turn it;
// fingers on the UI (the stick, a button) never do. Inactive, it reads nothing.
#pragma once

#include "platform/voxel/character_controller.h"
#include "platform/voxel/touch_gestures.h"

namespace vb {

class LookDrag : public MonoBehaviour {
 public:
  Ref<ThirdPersonController> player;

  void Update() override;
  void OnDisable() override { fingers_.Reset(); }

 private:
  WorldFingers fingers_;
};

}  // namespace vb
