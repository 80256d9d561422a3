// A fresh engine on a manual clock for each test.
#pragma once

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

class EngineTest : public ::testing::Test {
 protected:
  explicit EngineTest(double dt = 1.0 / 60.0) : clock(dt), engine(&clock) {}
  // Frames until the predicate holds; fails after `limit`.
  template <class F>
  int StepUntil(F&& done, int limit = 100000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      engine.Step();
    }
    ADD_FAILURE() << "condition not reached in " << limit << " frames";
    return limit;
  }
  vb::ManualClock clock;
  vb::Engine engine;
};
