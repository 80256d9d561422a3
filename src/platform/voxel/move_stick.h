// move_stick.h: the default UI's movement stick (`UIMOVE`): a pad the thumb drags.
//
//   GameObject* pad = CreateUIObject("UIMOVE", hud, {300, 300});   // anchored bottom left
//   pad->AddComponent<Image>();                                     // takes the press
//   auto* stick = pad->AddComponent<vb::MoveStick>();
//   stick->knob = RectTransform::Of(knobImage);  stick->player = player;
//
// A finger (or the left mouse button) that goes down on the pad holds the
// stick until it lifts; another finger may look around meanwhile. Each frame
// the stick's tilt is where that finger is from the pad's centre, over the
// pad's half width, at most 1; inside deadZone it is 0, beyond it the tilt
// grows from 0 to 1 at the rim. The player's moveInput is the tilt (x right,
// y forward) and the knob follows the finger inside the pad. Let go, hidden
// or switched off, the stick is 0.
#pragma once

#include "platform/ui/ui.h"
#include "platform/voxel/character_controller.h"

namespace vb {

class MoveStick : public MonoBehaviour, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
 public:
  Ref<ThirdPersonController> player;
  Ref<RectTransform> knob;
  float deadZone = 0.15f;

  Vector2 value() const { return value_; }
  bool held() const { return held_; }

  void Update() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDrag(PointerEventData&) override {}

 private:
  void Follow(Vector2 screen);
  void Release();

  bool held_ = false;
  int pointer_ = PointerEventData::kMouse;
  Vector2 value_;
};

}  // namespace vb
