// Character.h: the playable characters and the weapons; their numbers are
// the indices inside stored keys, screens and world pickups.
#pragma once

#include <cstdint>

enum class Character : int32_t {
  Character1 = 0,
  Character2 = 1,
  Character3 = 2,
  Character4 = 3,
  Character5 = 4,
  Character6 = 5,
  Character7 = 6,
  Character8 = 7,
  Character9 = 8,
  Character10 = 9,
};

enum class Weapon : int32_t {
  Weapon1 = 0,
  Weapon2 = 1,
  Weapon3 = 2,
  Weapon4 = 3,
  Weapon5 = 4,
  Weapon6 = 5,
};

// The names the world pickups show by default.
const char* CharacterDisplayName(Character c);
const char* WeaponDisplayName(Weapon w);
