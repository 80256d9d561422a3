/*
 * Adds drag motion to the player's lookInput; fingers are tracked even without a player.
 */
#include "platform/voxel/look_drag.h"

namespace vb {

void LookDrag::Update() {
  fingers_.Update();
  if (!player) return;
  for (const Gesture& g : fingers_.gestures())
    if (g.kind == Gesture::Kind::Drag) player->lookInput += g.delta;
}

}  // namespace vb
