// gameplay_scene.h: the gameplay scene (build index 2).
//
// What it sets: the voxel world (flat ground with a few terrain voxels when
// headless; generated hills saved in the data folder on desktop), the player
// with its figure and follow camera, the hub `MainManager` with the
// character display, the HUD canvas with the panels Gameplay, BuildModel
// (the catalogue of the ten shapes and their video counts), PlaceModel
// (which holds the builder's start, cancel, place-all and move controls)
// and Complete, the notification popup and the inventory's controls
// (gameplay_panels.h), the builder with its model (--model, else the House
// shape), the shape camera and the character screen's camera, and the
// desktop keys. The selection, settings, reward-zone, small-behaviour and ad
// parts (the timer ad, the rate popup, the native ad board, the callbacks
// and the connectivity check) add theirs through gameplay_parts.h before the
// hub takes the panels.
#pragma once

#include "scenes/scenes.h"

namespace vb {

void BuildGameplayScene(Engine& engine, const SceneSettings& settings);

}  // namespace vb
