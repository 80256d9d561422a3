// Script lines: how they are read, and how they drive an engine.
#include "app/script.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/engine.h"

using namespace vb;

namespace {

// Keys fire in the first frame whose unscaled time reaches theirs, whatever the step and its cap.
TEST(ScriptPlayer, EventsFireInTheFirstFrameThatReachesTheirTime) {
  for (double dt : {1.0 / 60, 0.2, 0.5, 1.0}) {
    SCOPED_TRACE(dt);
    ManualClock clock(dt);
    Engine engine(&clock);
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript("at 1 key down E\nat 2.5 key up E\n", events, error)) << error;
    ScriptPlayer player(std::move(events));
    std::vector<double> downs, ups;
    engine.AddSystem(FramePhase::Input, [&] {
      if (Input::GetKeyDown(KeyCode::E)) downs.push_back(engine.unscaledTime());
      if (Input::GetKeyUp(KeyCode::E)) ups.push_back(engine.unscaledTime());
    });
    const double step = std::min(dt, static_cast<double>(engine.maximumDeltaTime));
    for (int i = 0; i < 400 && !player.finished(); ++i) {
      player.BeforeFrame(engine);
      engine.Step();
    }
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_GE(downs[0], 1 - 1e-6);
    EXPECT_LT(downs[0] - step, 1 - 1e-6) << "not a frame late";
    EXPECT_GE(ups[0], 2.5 - 1e-6);
    EXPECT_LT(ups[0] - step, 2.5 - 1e-6);
  }
}

}  // namespace
