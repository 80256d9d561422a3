/*
 * Draws ints and floats from one process-wide Mersenne Twister, so each draw moves the sequence
 * for every later caller.
 */
#include "platform/engine/random.h"

#include <random>

namespace vb {
namespace {
std::mt19937& Rng() {
  static std::mt19937 rng(std::random_device{}());
  return rng;
}
}  // namespace

void Random::InitState(uint32_t seed) { Rng().seed(seed); }

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Both bounds are inclusive here, so Range(0, 3) draws 0..2.
  std::uniform_int_distribution<int> d(min, maxExclusive - 1);
  return d(Rng());
}

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  std::uniform_real_distribution<double> d(0.0, 1.0);
  double t = d(Rng());
  float r = static_cast<float>(min + (max - min) * t);
  // Float rounding can land just above max.
  return r > max ? max : r;
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace vb
