// Fingers as the engine keeps them from frame to frame.
#include "engine_fixture.h"
#include "platform/engine/input.h"

using namespace vb;

// Each row queues events, steps once and lists the touches then visible. The state carries over,
// so the rows depend on their order. Movement adds up over the frame: 10 to 30 to 35 gives dx 25.
// Finger 2 begins and ends within one frame and is seen once, as Ended. Finger 7 never began, so
// its move is ignored. A cancel keeps the last position, 100, not the event's 0.
TEST_F(EngineTest, TouchesGoFromBeganToEndedAndThenAway) {
  struct Step {
    std::vector<std::tuple<int, TouchPhase, float>> events;  // finger, phase, x
    std::vector<std::tuple<int, TouchPhase, float, float>> seen;  // finger, phase, x, dx
  };
  using P = TouchPhase;
  const Step steps[] = {
      {{{0, P::Began, 10}}, {{0, P::Began, 10, 0}}},
      {{{0, P::Moved, 30}, {0, P::Moved, 35}, {1, P::Began, 100}}, {{0, P::Moved, 35, 25}, {1, P::Began, 100, 0}}},
      {{}, {{0, P::Stationary, 35, 0}, {1, P::Stationary, 100, 0}}},
      {{{0, P::Ended, 40}, {2, P::Began, 5}, {2, P::Ended, 6}},
       {{0, P::Ended, 40, 5}, {1, P::Stationary, 100, 0}, {2, P::Ended, 6, 1}}},
      {{{7, P::Moved, 1}, {1, P::Canceled, 0}}, {{1, P::Canceled, 100, 0}}},
      {{}, {}},
  };
  int n = 0;
  for (const Step& s : steps) {
    for (auto [id, phase, x] : s.events) Input::QueueTouch(id, phase, {x, 0});
    engine.Step();
    std::vector<std::tuple<int, TouchPhase, float, float>> seen;
    for (const Touch& t : Input::touches()) seen.emplace_back(t.fingerId, t.phase, t.position.x, t.deltaPosition.x);
    EXPECT_EQ(seen, s.seen) << "step " << n++;
  }
  // Touches alone must not count as keyboard or mouse use.
  EXPECT_FALSE(Input::keyboardOrMouseUsed());
  Input::QueueKey(KeyCode::W, true);
  engine.Step();
  EXPECT_TRUE(Input::keyboardOrMouseUsed());
}
