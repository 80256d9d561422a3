// BuilderKeyBindings.h: the desktop keys for the builder's on-screen controls.
//
// B shows the blueprint, R turns it, the arrows move it along x and z,
// Page Up and Page Down along y, 1..9 and 0 pick the ten catalogue shapes
// (and show their blueprint), Return goes back to play after a build. The
// builder itself handles the mouse buttons and E. The pointer is captured
// for mouse look while walking and released while the blueprint shows.
//
// The pointer rule (platform/ui/event_system.h): a left press that a UI
// control took (a HUD button, a panel) neither starts a build nor places a
// voxel. The builder reads Mouse0 in its own Update, so right after the
// event system has run, in the input phase, the builder's mouse keys are
// switched to None for such a press (until its release) and put back after.
// While an input field has the keyboard, neither these keys nor the
// builder's keyboard act.
//
// A scene with the catalogue and its panels sets the hooks, so the keys go
// the way the controls go (a locked shape asks for its video, Return leaves
// the complete panel); without them the keys drive the builder directly.
//
// The HUD lines name keys and the mouse only once the player has used one
// of them in this run (Input::keyboardOrMouseUsed); touch play sees the
// status without them and no key list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "build/VP1_ModelDefinitionBitByBitBuilder.h"
#include "platform/engine/engine.h"

class BuilderKeyBindings : public vb::MonoBehaviour {
 public:
  vb::Ref<VP1_ModelDefinitionBitByBitBuilder> builder;
  vb::Ref<vb::ThirdPersonController> player;
  // The catalogue's models by shape number; empty entries are skipped.
  std::vector<const vb::ModelDefinition*> shapes;
  std::function<void(int)> onShapeKey;  // 1..9, 0: entry 0..9
  std::function<void()> onBlueprintKey;  // B
  std::function<void()> onReturnKey;     // Return
  std::function<void()> onCancelKey;     // right mouse button
  std::function<void()> onPlaceAllKey;   // E
  // True while a screen stands over the world (the selection and settings
  // screens): then neither the builder's mouse keys nor these keys act.
  std::function<bool()> screenOverWorld;
  // With on-screen controls the pointer stays free to tap them; holding the
  // right mouse button looks around while walking.
  bool lookWhileRightHeld = false;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowStatus();
  void ShowHelp();
  bool helpShown_ = false;
  void GateBuilderInput();
  std::string lastStatus_;
  int lastRow_ = -1;
  int gateSystem_ = 0;
  // The builder's own settings while they are switched off.
  vb::KeyCode startKey_ = vb::KeyCode::None, placeKey_ = vb::KeyCode::None;
  bool keyboardHeld_ = false;
};
