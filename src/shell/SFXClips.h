// SFXClips.h: the sound effects; a member's name is also its clip's resource name.
#pragma once

#include <cstdint>

enum class SFXClips : int32_t {
  CollectCash = 0,
  GrabBat = 1,
  HitBat = 2,
  AIDead = 3,
  PlayerDead = 4,
  WaterSplash = 5,
  Buyable = 6,
  Placeable = 7,
  Whoosh = 8,
  Click = 9,
  Next = 10,
  Back = 11,
};

// The member's name ("Click"), which is also its resource name under Sounds/;
// empty for a number outside the list.
const char* SFXClipName(SFXClips clip);
