// gameplay_scene.h: the gameplay scene (build index 2).
//
// What it sets: the voxel world (flat ground with a few terrain voxels when
// headless; generated hills saved in the data folder on desktop), the player
// and its follow camera, the builder with its model (--model, else the House
// shape), its eleven controls under /Canvas/Builder, `startParent`
// (/Canvas/Builder/StartParent, holding start) and `playerControls`
// (/Canvas/PlayerControls), the shape camera, and the builder's keys.
#pragma once

#include "scenes/scenes.h"

namespace vb {

void BuildGameplayScene(Engine& engine, const SceneSettings& settings);

}  // namespace vb
