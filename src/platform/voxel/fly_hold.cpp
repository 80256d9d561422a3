#include "platform/voxel/fly_hold.h"

namespace vb {

void FlyHold::OnPointerDown(PointerEventData& e) {
  if (held_) return;
  held_ = true;
  pointer_ = e.pointerId;
  if (player) player->riseInput = direction;
}

void FlyHold::OnPointerUp(PointerEventData& e) {
  if (held_ && e.pointerId == pointer_) Release();
}

void FlyHold::OnDisable() { Release(); }

// The press is followed by its pointer, so a lift the UI never reports still lets go.
void FlyHold::Update() {
  if (!held_) return;
  const bool down = pointer_ == PointerEventData::kMouse ? Input::GetMouseButton(0)
                                                         : Input::GetTouchById(pointer_) != nullptr;
  if (!down) return Release();
  if (player) player->riseInput = direction;
}

void FlyHold::Release() {
  if (held_ && player && player->riseInput == direction) player->riseInput = 0;
  held_ = false;
}

}  // namespace vb
