// BuilderKeyBindings.h: the desktop keys for the builder's on-screen controls.
//
// B shows the blueprint, R turns it, the arrows move it along x and z,
// Page Up and Page Down along y, 1..9 and 0 pick the ten catalogue shapes
// (and show their blueprint), Return goes back to play after a build. The
// builder itself handles the mouse buttons and E. The pointer is captured
// for mouse look while walking and released while the blueprint shows.
#pragma once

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
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowStatus();
  std::string lastStatus_;
};
