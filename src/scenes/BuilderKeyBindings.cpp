/*
 * Drives a builder from the keyboard and keeps two HUD lines in step with it. Start registers an
 * input-phase step that masks the builder's own mouse and keyboard input while the UI has it;
 * Update polls the keys, calls a hook or the builder, then sets pointer capture and the status
 * line. The masked settings are held in this component, so they must be handed back before it
 * goes.
 */
#include "scenes/BuilderKeyBindings.h"

#include <cmath>

#include "platform/engine/pointer_capture.h"
#include "platform/ui/event_system.h"
#include "platform/ui/hud_text.h"
#include "platform/ui/touch_frame.h"
#include "scenes/ui_kit.h"

using namespace vb;

namespace {
constexpr int kHelpSlot = 0;
constexpr int kStatusSlot = 20;
}  // namespace

void BuilderKeyBindings::Start() {
  // Made first, so the event system's input step runs before the gate's.
  EventSystem::current();
  // The lambda holds `this`, so the id is kept for OnDestroy to remove the step; 0 means none is
  // registered.
  gateSystem_ = Engine::Current()->AddSystem(FramePhase::Input, [this] { GateBuilderInput(); });
}

void BuilderKeyBindings::OnDestroy() {
  HudText::ClearLine(kHelpSlot);
  HudText::ClearLine(kStatusSlot);
  if (!gateSystem_) return;
  Engine::Current()->RemoveSystem(gateSystem_);
  gateSystem_ = 0;
  // One last pass by hand, since the removed step can't give back what it masked.
  GateBuilderInput();
}

namespace {
// Needs the mouse codes from Mouse0 to Mouse2 to be consecutive.
bool IsMouse(KeyCode k) { return k >= KeyCode::Mouse0 && k <= KeyCode::Mouse2; }

// Switches one mouse key of the builder off while `off`, keeping its setting in `kept`.
void Gate(KeyCode& key, KeyCode& kept, bool off) {
  // None is taken as our own masking, so it never overwrites the kept setting. Mouse0 with `off`
  // becomes None and is kept; later passes leave the kept value alone, and the first without `off`
  // writes Mouse0 back. A keyboard key stays as it is.
  if (key != KeyCode::None) kept = key;
  key = off && IsMouse(kept) ? KeyCode::None : kept;
}
}  // namespace

void BuilderKeyBindings::GateBuilderInput() {
  if (!builder) return;
  // Switched off (or going away), the builder gets its own settings back.
  bool on = isActiveAndEnabled() && !destroyPending();
  EventSystem* es = EventSystem::current();
  VP1_ModelDefinitionBitByBitBuilder& b = *builder;
  // The hook may be unset, and calling an empty std::function throws, so it is tested first.
  bool covered = on && screenOverWorld && screenOverWorld();
  bool uiPress = on && (es->IsPointerPressTakenByUI() || covered);
  Gate(b.startBitByBitKey, startKey_, uiPress);
  Gate(b.placeNextBitKey, placeKey_, uiPress);
  bool uiKeys = on && (es->WantsTextInput() || es->keyboardTakenThisFrame() || covered);
  // keyboardHeld_ records that the flag was cleared here, so a builder whose keyboard was already
  // off isn't switched on at release.
  if (uiKeys && !keyboardHeld_ && b.allowKeyboardInput) {
    keyboardHeld_ = true;
    b.allowKeyboardInput = false;
  } else if (!uiKeys && keyboardHeld_) {
    keyboardHeld_ = false;
    b.allowKeyboardInput = true;
  }
}

// The keys at the bottom, once the player has used the keyboard or mouse; touch play has none.
void BuilderKeyBindings::ShowHelp() {
  if (helpShown_ || !Input::keyboardOrMouseUsed()) return;
  helpShown_ = true;
  HudLine help;
  help.text =
      "WASD walk  Shift run  Space jump  F fly  |  1-0 shape  B blueprint  Arrows/PgUp/PgDn move  R turn  |  "
      "Left click place  E place all  Right click cancel  Return back  F3 stats";
  help.anchor = HudAnchor::Bottom;
  help.scale = 0.8f;
  help.color = {1, 1, 1, 0.9f};
  HudText::SetLine(kHelpSlot, help);
}

// One line at the top saying what the builder expects next (with its keys for a keyboard player).
void BuilderKeyBindings::ShowStatus() {
  ShowHelp();
  const bool keys = Input::keyboardOrMouseUsed();
  VP1_ModelDefinitionBitByBitBuilder& b = *builder;
  // A copy, so swapping underscores for spaces leaves the model's own name alone.
  std::string name = b.model ? b.model->name : std::string();
  for (char& c : name)
    if (c == '_') c = ' ';
  std::string text;
  bool shapeCamOn = b.ShapeCam && b.ShapeCam->gameObject()->activeInHierarchy();
  // The first match wins, so a running build hides the preview texts. With queueIndex 12 and 40
  // queued it reads "12 / 40"; a null queue counts as 0.
  if (b.building)
    text = "Building " + name + ": " + std::to_string(b.queueIndex) + " / " +
           std::to_string(b.queue ? b.queue->size() : 0) +
           (keys ? "  (click to place, E to place all)" : "  (tap the world to place)");
  else if (b.previewShown && !b.previewValid)
    text = "Look at the ground to place the blueprint of " + name;
  else if (b.previewShown)
    text = name + ": move and turn the blueprint, then " + (keys ? "click to start" : "START") +
           " (red cubes will be overwritten)";
  else if (shapeCamOn)
    text = name + (keys ? " complete!  Press Return to play on" : " complete!");
  else
    text = "Current shape: " + name + (keys ? "  (press B to show its blueprint, 1-0 to pick another)" : "");
  HudLine l;
  l.text = text;
  l.anchor = HudAnchor::Top;
  l.color = {1, 0.92f, 0.35f, 1};
  l.scale = 1.1f;
  // Under the HUD's top row of controls, which a portrait screen fills across.
  const Engine* e = Engine::Current();
  const float below = (kEdge + kTouch + 12) * TouchFrame::ScaleFor(static_cast<float>(e->screenWidth),
                                                                    static_cast<float>(e->screenHeight));
  // Rounds up to clear the controls entirely: 100 over a scaled line of 22 is about 4.5, so row 5.
  l.row = static_cast<int>(std::ceil(below / (HudText::kLineHeight * l.scale)));
  // The row is compared too, because a resized screen can move the line while its text stays the
  // same.
  if (text == lastStatus_ && l.row == lastRow_) return;
  lastStatus_ = text;
  lastRow_ = l.row;
  HudText::SetLine(kStatusSlot, l);
}

void BuilderKeyBindings::Update() {
  if (!builder) return;
  VP1_ModelDefinitionBitByBitBuilder& b = *builder;
  EventSystem* es = EventSystem::current();
  // The gate masks only the builder's own input; the keys polled below need this test themselves.
  if (es->WantsTextInput() || es->keyboardTakenThisFrame() || (screenOverWorld && screenOverWorld())) {
    ShowStatus();
    return;
  }
  if (Input::GetKeyDown(KeyCode::B)) onBlueprintKey ? onBlueprintKey() : b.UI_ShowPreview();
  if (Input::GetKeyDown(KeyCode::R)) b.UI_RotateShape();
  if (Input::GetKeyDown(KeyCode::Left)) b.UI_BlueprintLeft();
  if (Input::GetKeyDown(KeyCode::Right)) b.UI_BlueprintRight();
  if (Input::GetKeyDown(KeyCode::Up)) b.UI_BlueprintForward();
  if (Input::GetKeyDown(KeyCode::Down)) b.UI_BlueprintBackward();
  if (Input::GetKeyDown(KeyCode::PageUp)) b.UI_BlueprintUp();
  if (Input::GetKeyDown(KeyCode::PageDown)) b.UI_BlueprintDown();
  if (Input::GetKeyDown(KeyCode::Return)) onReturnKey ? onReturnKey() : b.Back();
  // Unlike the keys above, this one and E have no fallback here: without a hook they do nothing.
  if (onCancelKey && Input::GetKeyDown(KeyCode::Mouse1)) onCancelKey();
  if (onPlaceAllKey && Input::GetKeyDown(KeyCode::E)) onPlaceAllKey();
  for (int i = 0; i < 10; ++i) {
    // Entry 0 is key 1, entry 8 is key 9, and entry 9 wraps to (9 + 1) % 10 = 0, key 0.
    KeyCode key = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (i + 1) % 10);
    if (onShapeKey) {
      // With the hook set, `shapes` isn't consulted. Neither path changes the shape during a
      // build.
      if (Input::GetKeyDown(key) && !b.building) onShapeKey(i);
      continue;
    }
    if (i < static_cast<int>(shapes.size()) && Input::GetKeyDown(key) && shapes[static_cast<size_t>(i)] &&
        !b.building) {
      b.model = shapes[static_cast<size_t>(i)];
      b.UI_ShowPreview();
    }
  }
  // Look around while walking; free the pointer for the blueprint and the shape camera.
  bool shapeCamOn = b.ShapeCam && b.ShapeCam->gameObject()->activeInHierarchy();
  // Read after the key calls, so a change they make to these flags counts in the same frame. With
  // lookWhileRightHeld, walking captures the pointer only while Mouse1 is down.
  bool capture = !b.previewShown && !b.building && !shapeCamOn && (!lookWhileRightHeld || Input::GetKey(KeyCode::Mouse1));
  PointerCapture::Set(capture);
  if (player) player->mouseLook = capture;
  ShowStatus();
}
