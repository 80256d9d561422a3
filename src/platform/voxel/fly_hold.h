// fly_hold.h: a control held to rise or sink while flying, as Space and Left Ctrl are held.
//
//   Button* rise = AddButton(flyControls, "rise", "RISE", ...);
//   auto* hold = rise->gameObject()->AddComponent<vb::FlyHold>();
//   hold->player = player;  hold->direction = 1;      // -1 sinks
//
// A finger (or the left mouse button) that goes down on the control holds it
// until it lifts; meanwhile the player's riseInput is `direction`. Let go,
// hidden or switched off, riseInput goes back to 0 (when it is still this
// control's). Other fingers keep the stick and the look drag.
#pragma once

#include "platform/ui/ui.h"
#include "platform/voxel/character_controller.h"

namespace vb {

class FlyHold : public MonoBehaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  Ref<ThirdPersonController> player;
  float direction = 1;

  bool held() const { return held_; }

  void Update() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 private:
  void Release();

  bool held_ = false;
  int pointer_ = PointerEventData::kMouse;
};

}  // namespace vb
