#include "app/soak/monkey.h"

#include <algorithm>
#include <cstdio>

#include "app/script.h"
#include "platform/ui/ui.h"
#include "platform/voxel/character_controller.h"
#include "shell/EnvPickUpRewarded.h"
#include "shell/MainManager.h"

namespace vb {
namespace {

// The game's keys: moving, running, jumping, flying, the slots, building, the camera.
const std::vector<KeyCode> kKeys = {
    KeyCode::W,      KeyCode::A,      KeyCode::S,      KeyCode::D,      KeyCode::LeftShift, KeyCode::Space,
    KeyCode::F,      KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4,    KeyCode::Alpha5,
    KeyCode::Alpha6, KeyCode::Alpha7, KeyCode::Alpha8, KeyCode::Alpha9, KeyCode::Alpha0,    KeyCode::B,
    KeyCode::Left,   KeyCode::Right,  KeyCode::Up,     KeyCode::Down,   KeyCode::R,         KeyCode::E,
    KeyCode::Return, KeyCode::Escape, KeyCode::Backspace,
};

// What players type into a name or an age: plain words, digits, nothing, too much, and bytes that are not text.
const std::vector<std::string> kTexts = {
    "Ada", "12", "", "Zoë 😀", std::string(300, 'x'), "-1", "9999999999", "\xff\xfe", "a b\tc\n", "%s%n",
};

InputEvent Pointer(InputEvent::Kind kind, bool down, Vector2 p) {
  InputEvent e;
  e.kind = kind;
  e.key = kind == InputEvent::Kind::MouseButton ? KeyCode::Mouse0 : KeyCode::None;
  e.down = down;
  e.position = {p.x, p.y, 0};
  return e;
}

InputEvent Finger(int id, TouchPhase phase, Vector2 p) { return InputEvent::Finger(id, phase, {p.x, p.y, 0}); }

InputEvent Key(KeyCode k, bool down) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = k;
  e.down = down;
  return e;
}

// The nearest object at or above go that has a RectTransform decides. If that rectangle is empty
// the search stops with false and leaves out untouched, even when a parent has a usable one.
bool Centre(const GameObject* go, Vector2& out) {
  for (const GameObject* g = go; g; g = g->parentObject())
    if (RectTransform* rt = g->GetComponent<RectTransform>()) {
      Rect r = rt->screenRect();
      if (r.width <= 0 || r.height <= 0) return false;
      out = r.center();
      return true;
    }
  return false;
}

// Controls a finger could reach now, in the engine's object order.
std::vector<Selectable*> Reachable(const Engine& engine) {
  std::vector<Selectable*> out;
  for (Selectable* s : engine.FindObjectsOfType<Selectable>())
    if (s->isActiveAndEnabled() && s->IsInteractable()) out.push_back(s);
  return out;
}

}  // namespace

Monkey::Monkey(Engine& engine, uint32_t seed) : engine_(engine), rng_(seed ^ 0x9e3779b9u) {
  // Value changes land in the input step, after the event system, as a drag would.
  uiSystem_ = engine_.AddSystem(FramePhase::Input, [this] { RunUIActions(); });
}

// The system's lambda holds this, so it has to be gone before the monkey is; the engine must
// therefore outlive the monkey.
Monkey::~Monkey() { engine_.RemoveSystem(uiSystem_); }

void Monkey::BeforeFrame() {
  for (auto it = later_.begin(); it != later_.end();) {
    if (--it->first <= 0) {
      Input::Queue(it->second);
      it = later_.erase(it);
    } else {
      ++it;
    }
  }
  // Most frames the player only watches.
  if (Real() < 0.8) return;
  ++actions_;
  const double r = Real();
  if (r < 0.45)
    TapControl();
  else if (r < 0.55)
    SetValue();
  else if (r < 0.8)
    PressKey();
  else if (r < 0.87)
    ClickAnywhere();
  else if (r < 0.92)
    WalkIntoZone();
  else if (r < 0.96)
    Type();
  else if (r < 0.975)
    Background();
  else {
    last_ = "wait";
  }
}

void Monkey::TapControl() {
  std::vector<Selectable*> controls = Reachable(engine_);
  if (controls.empty()) return;
  Selectable* s = controls[static_cast<size_t>(Int(0, static_cast<int>(controls.size()) - 1))];
  Vector2 p;
  if (!Centre(s->gameObject(), p)) return;
  // What lies on top takes it, as on the phone; half the taps are fingers, half the mouse.
  if (Real() < 0.5) {
    const int id = Int(0, 3);
    Input::Queue(Finger(id, TouchPhase::Began, p));
    later_.emplace_back(Int(1, 3), Finger(id, TouchPhase::Ended, p));
    last_ = "touch tap " + ScriptPathOf(s->gameObject());
    return;
  }
  Input::Queue(Pointer(InputEvent::Kind::MouseButton, true, p));
  later_.emplace_back(Int(1, 3), Pointer(InputEvent::Kind::MouseButton, false, p));
  last_ = "tap " + ScriptPathOf(s->gameObject());
}

void Monkey::SetValue() {
  std::vector<Selectable*> controls;
  for (Selectable* s : Reachable(engine_))
    if (dynamic_cast<Slider*>(s) || dynamic_cast<Dropdown*>(s)) controls.push_back(s);
  if (controls.empty()) return;
  Selectable* s = controls[static_cast<size_t>(Int(0, static_cast<int>(controls.size()) - 1))];
  // A slider value is spread over its own range: with 10 to 20 and a draw of 0.25 it is 12.5. A
  // drop-down index is drawn from -1 to 8 without asking how many options there are.
  double v = 0;
  if (auto* sl = dynamic_cast<Slider*>(s))
    v = sl->minValue + Real() * (sl->maxValue - sl->minValue);
  else
    v = Int(-1, 8);
  // Keeps the path, not the pointer, since the control may be destroyed before the input step.
  pendingSets_.push_back({ScriptPathOf(s->gameObject()), v});
  last_ = "select " + pendingSets_.back().path + " " + std::to_string(v);
}

void Monkey::RunUIActions() {
  // The list is taken out before the loop, so a set added by a value-change callback waits for the
  // next input step instead of changing the vector being walked.
  auto sets = std::move(pendingSets_);
  pendingSets_.clear();
  for (const SetAction& a : sets) {
    // Things may have changed since the choice, so existence, activity and interactability are
    // checked again. A set that no longer applies is dropped, not retried.
    GameObject* go = FindScriptPath(engine_, a.path);
    if (!go || !go->activeInHierarchy()) continue;
    if (auto* d = go->GetComponent<Dropdown>()) {
      if (d->IsInteractable()) d->set_value(static_cast<int>(a.value));
    } else if (auto* s = go->GetComponent<Slider>()) {
      if (s->IsInteractable()) s->set_value(static_cast<float>(a.value));
    }
  }
}

void Monkey::PressKey() {
  KeyCode k = kKeys[static_cast<size_t>(Int(0, static_cast<int>(kKeys.size()) - 1))];
  Input::Queue(Key(k, true));
  // Taps and holds: a step, a run across the field.
  later_.emplace_back(Real() < 0.5 ? 1 : Int(2, 240), Key(k, false));
  last_ = "key " + KeyCodeName(k);
}

void Monkey::ClickAnywhere() {
  Vector2 p{static_cast<float>(Real() * engine_.screenWidth), static_cast<float>(Real() * engine_.screenHeight)};
  if (Real() < 0.5) {
    // A finger anywhere: a tap, a hold, or a drag (the stick, a look, a long press on the world).
    const int id = Int(0, 3);
    const int hold = Int(1, 60);
    Vector2 to = p + Vector2{static_cast<float>(Real() * 600 - 300), static_cast<float>(Real() * 600 - 300)};
    Input::Queue(Finger(id, TouchPhase::Began, p));
    if (Real() < 0.5) later_.emplace_back(std::max(1, hold / 2), Finger(id, TouchPhase::Moved, to));
    else to = p;
    later_.emplace_back(hold, Finger(id, Real() < 0.1 ? TouchPhase::Canceled : TouchPhase::Ended, to));
    last_ = "touch " + std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
    return;
  }
  const bool right = Real() < 0.2;
  InputEvent down = Pointer(InputEvent::Kind::MouseButton, true, p);
  if (right) down.key = KeyCode::Mouse1;
  InputEvent up = down;
  up.down = false;
  Input::Queue(down);
  later_.emplace_back(Int(1, 30), up);
  last_ = std::string(right ? "right-click " : "click ") + std::to_string(static_cast<int>(p.x)) + " " +
          std::to_string(static_cast<int>(p.y));
}

void Monkey::WalkIntoZone() {
  // Without a MainManager or a player, as before the game is set up, the action does nothing.
  ThirdPersonController* player = MainManager::instance ? MainManager::instance->player.get() : nullptr;
  if (!player) return;
  std::vector<EnvPickUpRewarded*> zones = engine_.FindObjectsOfType<EnvPickUpRewarded>();
  if (zones.empty()) return;
  EnvPickUpRewarded* z = zones[static_cast<size_t>(Int(0, static_cast<int>(zones.size()) - 1))];
  // Straight onto the zone, as a player who walked there; half the time a step beside it.
  Vector3 at = z->transform()->position();
  // Shifts x only, by -3 up to 3: a draw of 0.25 gives -1.5.
  if (Real() < 0.5) at.x += static_cast<float>(Real() * 6 - 3);
  player->transform()->set_position(at);
  last_ = "walk onto " + ScriptPathOf(z->gameObject());
}

void Monkey::Type() {
  EventSystem* es = EventSystem::current();
  if (!es || !es->focusedInputField()) return;
  const std::string& text = kTexts[static_cast<size_t>(Int(0, static_cast<int>(kTexts.size()) - 1))];
  InputEvent e;
  e.kind = InputEvent::Kind::Text;
  e.text = text;
  Input::Queue(e);
  // Return goes down one frame after the text and up the frame after that, so the text is queued
  // first. The comma keeps both events under the same condition.
  if (Real() < 0.3) later_.emplace_back(1, Key(KeyCode::Return, true)), later_.emplace_back(2, Key(KeyCode::Return, false));
  last_ = "type " + std::to_string(text.size()) + " bytes";
}

void Monkey::Background() {
  // Mostly a glance at another app; now and then the phone is put away for minutes.
  const double seconds = Real() < 0.9 ? Int(1, 600) / 30.0 : Int(60, 900);
  engine_.SetPaused(true);
  if (auto* manual = dynamic_cast<ManualClock*>(engine_.clock())) manual->Advance(seconds);
  engine_.SetPaused(false);
  char buf[48];
  std::snprintf(buf, sizeof buf, "background %.1f s", seconds);
  last_ = buf;
}

void Monkey::Release() {
  for (auto& [frames, e] : later_) Input::Queue(e);
  later_.clear();
}

}  // namespace vb
