// input.h: keys, mouse buttons and the pointer, as the game reads them.
//
//   if (vb::Input::GetKeyDown(vb::KeyCode::E)) ...       // went down this frame
//   if (vb::Input::GetKey(vb::KeyCode::LeftShift)) ...   // held
//   if (vb::Input::GetMouseButtonDown(0)) ...            // also KeyCode::Mouse0
//   vb::Vector3 p = vb::Input::mousePosition();          // pixels, origin bottom left
//   std::string typed = vb::Input::inputString();        // UTF-8 text typed this frame
//   for (const vb::Touch& t : vb::Input::touches()) ...  // fingers on the screen
//   if (vb::Input::keyboardOrMouseUsed()) ...            // show key hints
//
// The platform (SDL, the headless script, a test) queues events with
// InputQueue; the engine applies them at the start of each frame, so a key
// counts as pressed in the frame in which it goes down.
//
// Fingers are separate from the mouse: each has its own id while it is down,
// and the UI's event system hit-tests every one (ui/event_system.h). A
// finger is listed from the frame it goes down (Began) to the frame it goes
// up (Ended or Canceled), both included; one that went down and up within a
// frame is listed once, Ended. Only keys, mouse buttons and the wheel count
// as keyboard or mouse use: the pointer merely moving over a window does not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/math.h"

namespace vb {

enum class KeyCode : int {
  None = 0,
  A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space = ' ', Return = 13, Escape = 27, Backspace = 8, Tab = 9,
  Left = 256, Right, Up, Down, PageUp, PageDown, Home, End, Insert, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Mouse0 = 323, Mouse1, Mouse2,
};

// "E" -> E, "Space" -> Space, "7" -> Alpha7, "F11" -> F11; nullopt if unknown.
std::optional<KeyCode> KeyCodeFromName(const std::string& name);
std::string KeyCodeName(KeyCode k);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // pixels, origin bottom left
  Vector2 deltaPosition;  // since the last frame
  Vector2 startPosition;  // where it went down
  TouchPhase phase = TouchPhase::Began;
  bool ended() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

struct InputEvent {
  // Text: characters typed (UTF-8), apart from the keys that made them; the
  // focused input field takes them (ui/event_system.h).
  // Touch: one finger's `phase` (Began, Moved, Ended or Canceled) at `position`.
  enum class Kind { Key, MouseButton, MouseMove, Scroll, Text, Touch } kind = Kind::Key;
  KeyCode key = KeyCode::None;
  bool down = false;
  Vector3 position;  // pointer position for mouse events
  Vector3 delta;     // motion or wheel
  std::string text;  // for Text
  int finger = 0;                         // for Touch
  TouchPhase phase = TouchPhase::Began;   // for Touch

  static InputEvent Finger(int id, TouchPhase phase, Vector3 position = {}) {
    InputEvent e;
    e.kind = Kind::Touch;
    e.finger = id;
    e.phase = phase;
    e.position = position;
    return e;
  }
};

// A platform's fingers by its own identifiers, each given the lowest small id
// no other finger holds (so scripts and tests name them 0, 1, ...).
class FingerIds {
 public:
  // The finger's id; a new one only when `add`, else -1 for a finger not held.
  int Find(int64_t platformId, bool add) {
    for (const auto& [p, id] : held_)
      if (p == platformId) return id;
    if (!add) return -1;
    int id = 0;
    while (Holds(id)) ++id;
    held_.emplace_back(platformId, id);
    return id;
  }
  void Release(int id) {
    for (auto it = held_.begin(); it != held_.end(); ++it)
      if (it->second == id) {
        held_.erase(it);
        return;
      }
  }
  // Every finger's id, letting go of them all (focus lost, page hidden).
  std::vector<int> TakeAll() {
    std::vector<int> ids;
    for (const auto& held : held_) ids.push_back(held.second);
    held_.clear();
    return ids;
  }

 private:
  bool Holds(int id) const {
    for (const auto& held : held_)
      if (held.second == id) return true;
    return false;
  }
  std::vector<std::pair<int64_t, int>> held_;
};

class Input {
 public:
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool anyKeyDown();
  static Vector3 mousePosition();
  // Pointer motion and wheel since the last frame.
  static Vector3 mouseDelta();
  static Vector3 mouseScrollDelta();
  // The text typed since the last frame, in order (UTF-8).
  static const std::string& inputString();
  // This frame's events in the order they came (the UI replays them).
  static const std::vector<InputEvent>& events();
  // The fingers down this frame, and those that went up in it, by the time they went down.
  static const std::vector<Touch>& touches();
  static int touchCount();
  // The finger with that id this frame, or nullptr.
  static const Touch* GetTouchById(int fingerId);
  // A key, mouse button or wheel came in during this run (touch play has none).
  static bool keyboardOrMouseUsed();

  // Platform side: queue for the next frame.
  static void Queue(const InputEvent& e);
  static void QueueKey(KeyCode k, bool down);
  static void QueueMouseButton(int button, bool down, Vector3 position);
  static void QueueMouseMove(Vector3 position, Vector3 delta);
  static void QueueScroll(Vector3 delta);
  static void QueueText(std::string utf8);
  static void QueueTouch(int finger, TouchPhase phase, Vector2 position);
};

// The engine's view of input; one per engine.
class InputState {
 public:
  void Queue(const InputEvent& e) { queue_.push_back(e); }
  // Applies the queued events: the start of a frame.
  void BeginFrame();
  bool Held(KeyCode k) const;
  bool Pressed(KeyCode k) const;
  bool Released(KeyCode k) const;
  bool AnyPressed() const { return !pressed_.empty(); }
  const std::vector<InputEvent>& frameEvents() const { return frame_; }
  Vector3 pointer;
  Vector3 pointerDelta;
  Vector3 scroll;
  std::string text;
  const std::vector<Touch>& touches() const { return touches_; }
  bool keyboardOrMouseUsed = false;

 private:
  void ApplyTouch(const InputEvent& e);
  static bool In(const std::vector<KeyCode>& v, KeyCode k);
  std::vector<InputEvent> queue_;
  std::vector<InputEvent> frame_;
  std::vector<KeyCode> held_, pressed_, released_;
  std::vector<Touch> touches_;
};

}  // namespace vb
