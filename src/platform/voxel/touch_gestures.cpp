/*
 * Sorts touches the UI has not taken into taps, long presses and drags. Finger records last
 * between calls, but the gesture list is rebuilt by each Update, so read it before the next one.
 */
#include "platform/voxel/touch_gestures.h"

#include <algorithm>

#include "platform/ui/event_system.h"

namespace vb {

float TouchSlop() {
  float side = static_cast<float>(std::min(Screen::width(), Screen::height()));
  // The floor of 12 applies when the shorter side is below 480 pixels.
  return std::max(12.0f, side * 0.025f);
}

void WorldFingers::Update() {
  gestures_.clear();
  EventSystem* es = EventSystem::current();
  const float now = Time::unscaledTime();
  const float slop = TouchSlop();
  for (auto& [id, f] : fingers_) f.seen = false;
  for (const Touch& t : Input::touches()) {
    if (es && es->IsTouchTakenByUI(t.fingerId)) {
      // A finger the UI takes midway loses its record, so its lift is no tap.
      fingers_.erase(t.fingerId);
      continue;
    }
    auto [it, fresh] = fingers_.try_emplace(t.fingerId);
    Finger& f = it->second;
    f.seen = true;
    // Began also resets a known id, so a reused id does not inherit the old finger's state.
    if (fresh || t.phase == TouchPhase::Began) {
      f = Finger{};
      f.seen = true;
      f.start = t.startPosition;
      f.since = now;
    }
    if (!f.drag && (t.position - f.start).SqrMagnitude() >= slop * slop) f.drag = true;
    if (f.drag && !(t.deltaPosition == Vector2{}))
      gestures_.push_back({Gesture::Kind::Drag, t.fingerId, t.position, t.deltaPosition});
    if (t.ended()) {
      if (!f.drag && !f.longPressed && t.phase == TouchPhase::Ended && now - f.since <= kTapSeconds)
        gestures_.push_back({Gesture::Kind::Tap, t.fingerId, t.position, {}});
      // This leaves f dangling, so the loop must move on without touching it.
      fingers_.erase(t.fingerId);
      continue;
    }
    if (!f.drag && !f.longPressed && now - f.since >= kLongPressSeconds) {
      f.longPressed = true;
      gestures_.push_back({Gesture::Kind::LongPress, t.fingerId, t.position, {}});
    }
  }
  // Fingers the platform stopped reporting (focus lost) are gone.
  for (auto it = fingers_.begin(); it != fingers_.end();) it = it->second.seen ? std::next(it) : fingers_.erase(it);
}

}  // namespace vb
