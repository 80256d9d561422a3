/*
 * Each update refreshes the finger gestures, then passes taps to onTap.
 */
#include "platform/voxel/world_tap.h"

namespace vb {

void WorldTap::Update() {
  fingers_.Update();
  for (const Gesture& g : fingers_.gestures())
    if (g.kind == Gesture::Kind::Tap && onTap) onTap(g.position);
}

}  // namespace vb
