// figures.h: the character figures and weapons as scene objects.
//
//   GameObject* f = MakeFigure(player->transform(), settings, 3);     // feet on the parent, facing +z
//   GameObject* hand = FigureHand(player->transform());               // the right hand's point
//   GameObject* w = MakeWeapon(hand->transform(), settings, 0);       // its grip in that hand
//
// The models are assets/models/Characters/CharacterN.vox and
// Weapons/WeaponN.vox (N from 1), read once each; a figure and its weapon
// are drawn at a tenth of a unit per cell, at their own transform (not
// snapped to cells). A missing model gives an empty object and an error.
#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/voxel/voxel_model.h"
#include "scenes/scenes.h"

namespace vb {

// A .vox file read once and kept for the whole run (builders and blueprints
// point at models across scene loads); nullptr and an error when unreadable.
const ModelDefinition* LoadModel(const std::string& path);
const ModelDefinition* FigureModel(const SceneSettings& settings, bool weapon, int index);
GameObject* MakeFigure(Transform* parent, const SceneSettings& settings, int character);
GameObject* FigureHand(Transform* parent);
// pitch: 90 holds it forward (its +y onto +z), less raises it.
GameObject* MakeWeapon(Transform* hand, const SceneSettings& settings, int weapon, float pitch = 90);

}  // namespace vb
