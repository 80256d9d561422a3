/*
 * Turns one held pointer into a movement vector: a press starts the hold, Update polls that same
 * pointer, and a lift, a vanished touch or disabling ends in Release, which zeroes the stick.
 */
#include "platform/voxel/move_stick.h"

#include <algorithm>

namespace vb {

void MoveStick::OnPointerDown(PointerEventData& e) {
  if (held_) return;  // one thumb at a time
  held_ = true;
  pointer_ = e.pointerId;
  Follow(e.position);
}

void MoveStick::OnPointerUp(PointerEventData& e) {
  if (held_ && e.pointerId == pointer_) Release();
}

void MoveStick::OnDisable() { Release(); }

void MoveStick::Update() {
  if (!held_) return;
  if (pointer_ == PointerEventData::kMouse) {
    if (!Input::GetMouseButton(0)) return Release();
    Vector3 p = Input::mousePosition();
    return Follow({p.x, p.y});
  }
  const Touch* t = Input::GetTouchById(pointer_);
  if (!t) return Release();
  Follow(t->position);
}

void MoveStick::Follow(Vector2 screen) {
  RectTransform* pad = RectTransform::Of(this);
  if (!pad) return;
  Rect r = pad->screenRect();
  float radius = std::min(r.width, r.height) / 2;
  if (radius <= 0) return;
  Vector2 v = (screen - r.center()) / radius;
  float len = v.Magnitude();
  if (len > 1) {
    v = v / len;
    len = 1;
  }
  if (knob) knob->anchoredPosition = v * (pad->sizeDelta.x / 2);
  // Rescales so the tilt starts from 0 at the dead zone's edge: with 0.15, a length of 0.575 gives
  // 0.425 / 0.85 = 0.5. Dividing by len keeps only the direction of v.
  value_ = len <= deadZone ? Vector2{} : v * ((len - deadZone) / (1 - deadZone) / len);
  if (player) player->moveInput = value_;
}

void MoveStick::Release() {
  held_ = false;
  value_ = {};
  if (knob) knob->anchoredPosition = {};
  if (player) player->moveInput = {};
}

}  // namespace vb
