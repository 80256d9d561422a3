// random.h: the game's random numbers, seedable for tests and --seed.
//
//   vb::Random::InitState(42);
//   int i = vb::Random::Range(1352, 1854);   // 1352..1853, upper bound excluded
//   float f = vb::Random::Range(0.0f, 1.0f); // both bounds included
#pragma once

#include <cstdint>

namespace vb {

class Random {
 public:
  static void InitState(uint32_t seed);
  // min inclusive, max exclusive; gives min when max <= min.
  static int Range(int min, int maxExclusive);
  // Uniform in [min, max].
  static float Range(float min, float max);
  static float Value();  // 0..1 inclusive
};

}  // namespace vb
