// Panels.h: the seven gameplay panels; the number indexes the hub's panel list.
#pragma once

#include <cstdint>

enum class Panels : int32_t {
  Gameplay = 0,
  BuildModel = 1,
  PlaceModel = 2,
  Settings = 3,
  Character = 4,
  Weapon = 5,
  Complete = 6,
};
