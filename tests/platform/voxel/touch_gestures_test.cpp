// What fingers on the world mean: taps, long presses and drags, and fingers the UI keeps.
#include "platform/voxel/touch_gestures.h"

#include "../ui/ui_fixture.h"

using namespace vb;

TEST_F(UITest, FingersOnTheWorldAreTapsLongPressesOrDrags) {
  Canvas* c = MakeCanvas();
  ButtonAt(c->transform(), "button", 0, 0, 100, 100);
  Frame();
  WorldFingers fingers;
  struct Step {
    TouchPhase phase;
    Vector2 at;
    int frames;  // held this many frames after it
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string seen;  // t tap, l long press, d a frame of drag
  };
  using P = TouchPhase;
  // The slop at 720 pixels high is 18 pixels.
  const Case cases[] = {
      {"a tap", {{P::Began, {500, 500}, 5}, {P::Ended, {500, 500}, 1}}, "t"},
      {"down and up in one frame", {{P::Began, {500, 500}, 0}, {P::Ended, {501, 500}, 1}}, "t"},
      {"a wobble within the slop", {{P::Began, {500, 500}, 1}, {P::Moved, {510, 510}, 1}, {P::Ended, {510, 510}, 1}}, "t"},
      {"a drag", {{P::Began, {500, 500}, 1}, {P::Moved, {530, 500}, 1}, {P::Moved, {560, 500}, 1}, {P::Ended, {560, 500}, 1}},
       "dd"},
      {"too long for a tap, too short for a long press", {{P::Began, {500, 500}, 33}, {P::Ended, {500, 500}, 1}}, ""},
      {"a long press, then no tap", {{P::Began, {500, 500}, 37}, {P::Ended, {500, 500}, 1}}, "l"},
      {"a long press, moved afterwards", {{P::Began, {500, 500}, 40}, {P::Moved, {600, 500}, 1}, {P::Ended, {600, 500}, 1}},
       "ld"},
      {"on a control", {{P::Began, {50, 50}, 40}, {P::Moved, {500, 500}, 1}, {P::Ended, {500, 500}, 1}}, ""},
      {"cancelled", {{P::Began, {500, 500}, 2}, {P::Canceled, {500, 500}, 1}}, ""},
  };
  for (const Case& k : cases) {
    std::string seen;
    auto frame = [&] {
      Frame();
      fingers.Update();
      for (const Gesture& g : fingers.gestures())
        seen += g.kind == Gesture::Kind::Tap ? "t" : g.kind == Gesture::Kind::LongPress ? "l" : "d";
    };
    for (const Step& s : k.steps) {
      Input::QueueTouch(1, s.phase, s.at);
      if (s.frames == 0) continue;
      for (int i = 0; i < s.frames; ++i) frame();
    }
    EXPECT_EQ(seen, k.seen) << k.name;
  }
}
