// touch_gestures.h: what fingers on the world mean: taps, long presses and drags.
//
//   vb::WorldFingers fingers;                 // one per component that reads the world
//   fingers.Update();                         // once a frame, in Update
//   for (const vb::Gesture& g : fingers.gestures()) ...   // this frame's taps, long presses, drag motion
//
// Only fingers the UI did not take count (the pointer rule in
// ui/event_system.h): a finger on a button or the stick is never a tap on
// the world. A finger is a drag once it has moved TouchSlop() pixels from
// where it went down, and stays one until it lifts; a drag reports its
// motion every frame it moves, from the frame it became one (so a tap that
// wobbled a little never turns the view). A finger that lifts before it was
// a drag and within kTapSeconds is a tap; one that stays down
// kLongPressSeconds without becoming a drag is a long press (once, while
// still down), and its lifting is then no tap. Times are unscaled seconds.
#pragma once

#include <map>
#include <vector>

#include "platform/engine/engine.h"

namespace vb {

constexpr float kTapSeconds = 0.5f;
constexpr float kLongPressSeconds = 0.6f;
// Pixels a finger may wander and still tap: 2.5 % of the screen's shorter
// side (18 px at 720 p), at least 12.
float TouchSlop();

struct Gesture {
  enum class Kind { Tap, LongPress, Drag } kind = Kind::Tap;
  int fingerId = 0;
  Vector2 position;  // pixels, origin bottom left
  Vector2 delta;     // Drag: this frame's motion
};

class WorldFingers {
 public:
  void Update();
  const std::vector<Gesture>& gestures() const { return gestures_; }
  // Forgets every finger (their lifting is then no tap): a component switched off.
  void Reset() { fingers_.clear(); }

 private:
  struct Finger {
    Vector2 start;
    float since = 0;
    bool drag = false;
    bool longPressed = false;
    bool seen = false;
  };
  std::map<int, Finger> fingers_;
  std::vector<Gesture> gestures_;
};

}  // namespace vb
