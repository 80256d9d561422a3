/*
 * Turns enum numbers into names through fixed tables in enum order. A number outside the table
 * gives an empty string, not null, so the result can always be printed.
 */
#include "shell/Character.h"

const char* CharacterDisplayName(Character c) {
  static const char* const names[] = {"Salvage", "Boy", "Chicken", "Clown", "Crab Clowm",
                                      "Fox", "Gentle Man", "Girl", "Lion", "Penguin"};
  auto i = static_cast<int>(c);
  return i >= 0 && i < 10 ? names[i] : "";
}

const char* WeaponDisplayName(Weapon w) {
  static const char* const names[] = {"Bat", "Golden Slap", "Ice Slap", "Vine Slap", "Infinity Slap", "Cosmic Slap"};
  auto i = static_cast<int>(w);
  return i >= 0 && i < 6 ? names[i] : "";
}
