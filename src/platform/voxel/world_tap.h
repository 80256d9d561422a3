// world_tap.h: the default UI's touch layer (`Touch`): a tap on the world.
//
//   auto* touch = GameObject::Create("Touch")->AddComponent<vb::WorldTap>();
//   touch->onTap = [](vb::Vector2 screen) { ... };
//
// A finger on the world that lifts as a tap (touch_gestures.h: not a drag,
// within kTapSeconds) calls onTap with where it lifted, pixels from the
// bottom left. Drags and long presses call nothing; fingers the UI took
// neither. Inactive, it reads nothing.
#pragma once

#include <functional>

#include "platform/voxel/touch_gestures.h"

namespace vb {

class WorldTap : public MonoBehaviour {
 public:
  std::function<void(Vector2)> onTap;

  void Update() override;
  void OnDisable() override { fingers_.Reset(); }

 private:
  WorldFingers fingers_;
};

}  // namespace vb
