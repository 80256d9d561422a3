/*
 * Turns queued platform events into one frame's steady picture of keys, buttons, pointer, wheel,
 * text and fingers. The static Input functions work on the current engine's InputState: the Queue
 * calls append events to it, and the getters read what the last BeginFrame worked out. Nothing
 * queued shows in the getters until BeginFrame runs, so all readers within a frame see the same
 * state. The key name functions at the top stand apart and convert between text and key codes.
 */
#include "platform/engine/input.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/engine.h"

namespace vb {
namespace {
struct Named {
  const char* name;
  KeyCode key;
};
// Order matters where two names share a key: KeyCodeName takes the first match, so Return is
// written "Return", while "Enter" is only understood when read.
constexpr Named kNames[] = {
    {"Space", KeyCode::Space},           {"Return", KeyCode::Return},         {"Enter", KeyCode::Return},
    {"Escape", KeyCode::Escape},         {"Backspace", KeyCode::Backspace},   {"Tab", KeyCode::Tab},
    {"Left", KeyCode::Left},             {"Right", KeyCode::Right},           {"Up", KeyCode::Up},
    {"Down", KeyCode::Down},             {"PageUp", KeyCode::PageUp},         {"PageDown", KeyCode::PageDown},
    {"Home", KeyCode::Home},             {"End", KeyCode::End},               {"Insert", KeyCode::Insert},
    {"Delete", KeyCode::Delete},         {"LeftShift", KeyCode::LeftShift},   {"RightShift", KeyCode::RightShift},
    {"LeftControl", KeyCode::LeftControl}, {"RightControl", KeyCode::RightControl},
    {"LeftAlt", KeyCode::LeftAlt},       {"RightAlt", KeyCode::RightAlt},     {"Mouse0", KeyCode::Mouse0},
    {"Mouse1", KeyCode::Mouse1},         {"Mouse2", KeyCode::Mouse2},
};
}  // namespace

// Single letters match in either case, but longer names must match exactly: "e" gives E, while
// "space" gives nullopt.
std::optional<KeyCode> KeyCodeFromName(const std::string& name) {
  if (name.size() == 1) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c);
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(c);
  }
  for (const auto& n : kNames)
    if (name == n.name) return n.key;
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
      n = n * 10 + (name[i] - '0');
      // Checked after each digit, so a long run of digits stops here before n can overflow. "F11"
      // goes 1, then 11, and gives F1 + 10; "F0" passes the loop but fails the n >= 1 test below.
      if (n > 12) return std::nullopt;
    }
    if (n >= 1) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
  }
  return std::nullopt;
}

std::string KeyCodeName(KeyCode k) {
  int v = static_cast<int>(k);
  if (v >= 'a' && v <= 'z') return std::string(1, static_cast<char>(std::toupper(v)));
  if (v >= '0' && v <= '9') return std::string(1, static_cast<char>(v));
  for (const auto& n : kNames)
    if (n.key == k) return n.name;
  if (k >= KeyCode::F1 && k <= KeyCode::F12) return "F" + std::to_string(v - static_cast<int>(KeyCode::F1) + 1);
  return "None";
}

bool InputState::In(const std::vector<KeyCode>& v, KeyCode k) { return std::find(v.begin(), v.end(), k) != v.end(); }

void InputState::BeginFrame() {
  pressed_.clear();
  released_.clear();
  pointerDelta = {};
  scroll = {};
  text.clear();
  // The swap to frame_ comes before any event is applied, so an event queued later waits for the
  // next frame. The clear puts the moved-from queue into a known empty state.
  frame_ = std::move(queue_);
  queue_.clear();
  // Fingers that went up last frame are gone; the rest stand still until they move.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return t.ended(); }),
                 touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  for (const InputEvent& e : frame_) {
    switch (e.kind) {
      case InputEvent::Kind::Touch: ApplyTouch(e); break;
      case InputEvent::Kind::MouseButton:
        // A button event also carries the pointer's place, so a click lands correctly without a
        // move before it. pointerDelta is left alone.
        pointer = e.position;
        [[fallthrough]];
      case InputEvent::Kind::Key:
        if (e.down) keyboardOrMouseUsed = true;
        if (e.down) {
          // A repeated down for a held key is not a new press, and an up for a key not held is
          // ignored. Down and up within one frame leave the key in both pressed_ and released_ but
          // not in held_.
          if (!In(held_, e.key)) {
            held_.push_back(e.key);
            pressed_.push_back(e.key);
          }
        } else if (In(held_, e.key)) {
          held_.erase(std::find(held_.begin(), held_.end(), e.key));
          released_.push_back(e.key);
        }
        break;
      case InputEvent::Kind::MouseMove:
        pointer = e.position;
        pointerDelta += e.delta;
        break;
      case InputEvent::Kind::Scroll:
        scroll += e.delta;
        keyboardOrMouseUsed = true;
        break;
      case InputEvent::Kind::Text:
        text += e.text;
        break;
    }
  }
}

// Applies one finger event to touches_, which stays in the order the fingers went down because new
// ones are appended.
void InputState::ApplyTouch(const InputEvent& e) {
  Vector2 p{e.position.x, e.position.y};
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.finger; });
  if (e.phase == TouchPhase::Began) {
    // A finger id that comes down again (its up lost) starts over.
    if (it != touches_.end()) touches_.erase(it);
    Touch t;
    t.fingerId = e.finger;
    t.position = t.startPosition = p;
    t.phase = TouchPhase::Began;
    touches_.push_back(t);
    return;
  }
  if (it == touches_.end() || it->ended()) return;  // motion of a finger never seen down
  if (e.phase == TouchPhase::Canceled) {  // let go of by the platform: where it was
    it->phase = e.phase;
    return;
  }
  // Adds up over the frame's events: moves from x 10 to 14 to 20 give 4 + 6 = 10. The delta must
  // be taken before position is overwritten.
  it->deltaPosition = it->deltaPosition + (p - it->position);
  it->position = p;
  if (e.phase == TouchPhase::Moved) {
    // A finger that lands and moves in the same frame stays Began, so readers do not miss its
    // start.
    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
  } else if (e.phase == TouchPhase::Ended) {
    it->phase = e.phase;
  }
}

bool InputState::Held(KeyCode k) const { return In(held_, k); }
bool InputState::Pressed(KeyCode k) const { return In(pressed_, k); }
bool InputState::Released(KeyCode k) const { return In(released_, k); }

namespace {
InputState& State() { return Engine::Current()->input(); }
// Relies on Mouse0 to Mouse2 being consecutive codes, so button must be 0 to 2. Buttons share the
// key lists, which is why GetKey(KeyCode::Mouse0) and GetMouseButton(0) agree.
KeyCode MouseKey(int button) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button); }
}  // namespace

bool Input::GetKey(KeyCode k) { return State().Held(k); }
bool Input::GetKeyDown(KeyCode k) { return State().Pressed(k); }
bool Input::GetKeyUp(KeyCode k) { return State().Released(k); }
bool Input::GetMouseButton(int b) { return State().Held(MouseKey(b)); }
bool Input::GetMouseButtonDown(int b) { return State().Pressed(MouseKey(b)); }
bool Input::GetMouseButtonUp(int b) { return State().Released(MouseKey(b)); }
bool Input::anyKeyDown() { return State().AnyPressed(); }
Vector3 Input::mousePosition() { return State().pointer; }
Vector3 Input::mouseDelta() { return State().pointerDelta; }
Vector3 Input::mouseScrollDelta() { return State().scroll; }
const std::string& Input::inputString() { return State().text; }
const std::vector<InputEvent>& Input::events() { return State().frameEvents(); }
const std::vector<Touch>& Input::touches() { return State().touches(); }
int Input::touchCount() { return static_cast<int>(State().touches().size()); }
// The pointer leads into the touches vector, which BeginFrame erases from and appends to, so don't
// keep it past the frame; keep the finger id instead.
const Touch* Input::GetTouchById(int fingerId) {
  for (const Touch& t : State().touches())
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}
bool Input::keyboardOrMouseUsed() { return State().keyboardOrMouseUsed; }

void Input::Queue(const InputEvent& e) { State().Queue(e); }
void Input::QueueKey(KeyCode k, bool down) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = k;
  e.down = down;
  Queue(e);
}
void Input::QueueMouseButton(int button, bool down, Vector3 position) {
  InputEvent e;
  e.kind = InputEvent::Kind::MouseButton;
  e.key = MouseKey(button);
  e.down = down;
  e.position = position;
  Queue(e);
}
// Position and delta are taken as given; neither is worked out from the other.
void Input::QueueMouseMove(Vector3 position, Vector3 delta) {
  InputEvent e;
  e.kind = InputEvent::Kind::MouseMove;
  e.position = position;
  e.delta = delta;
  Queue(e);
}
void Input::QueueScroll(Vector3 delta) {
  InputEvent e;
  e.kind = InputEvent::Kind::Scroll;
  e.delta = delta;
  Queue(e);
}

void Input::QueueText(std::string utf8) {
  InputEvent e;
  e.kind = InputEvent::Kind::Text;
  e.text = std::move(utf8);
  Queue(e);
}

void Input::QueueTouch(int finger, TouchPhase phase, Vector2 position) {
  Queue(InputEvent::Finger(finger, phase, {position.x, position.y, 0}));
}

}  // namespace vb
