// gameplay_parts.h: the pieces of the gameplay scene that live in their own files.
//
//   GameplayContext ctx{engine, settings};
//   ctx.canvas = ...;  ctx.player = ...;          // the scene file sets what exists
//   AddSelectionPanels(ctx);                      // gameplay_selection.cpp: Character, Weapon
//   AddSettingsAndAudio(ctx);                     // gameplay_extras.cpp: Settings, sound players
//   AddRewardZones(ctx);  AddSmallBehaviours(ctx);
//   AddGameplayAds(ctx);                          // gameplay_ads.cpp: timer ad, rate popup, native ad board
//   AddTouchControls(ctx);                        // gameplay_touch.cpp: stick, look drag, world taps, inventory
//   hub->allPanels[i] = ctx.panels[i];
//
// Each part builds its objects under ctx.canvas (or in the world) and puts
// the panels it owns into ctx.panels by their Panels number.
#pragma once

#include <array>

#include "platform/engine/engine.h"
#include "scenes/scenes.h"
#include "shell/Panels.h"

class MainManager;
class UIPanel;
class VP1_ModelDefinitionBitByBitBuilder;

namespace vb {

class ThirdPersonController;
class VoxelEnvironment;
class Camera;

struct GameplayContext {
  Engine& engine;
  const SceneSettings& settings;
  GameObject* canvas = nullptr;
  MainManager* hub = nullptr;
  ThirdPersonController* player = nullptr;
  VoxelEnvironment* env = nullptr;
  VP1_ModelDefinitionBitByBitBuilder* builder = nullptr;
  Camera* camera = nullptr;
  std::array<UIPanel*, 7> panels{};
};

void AddSelectionPanels(GameplayContext& ctx);
void AddSettingsAndAudio(GameplayContext& ctx);
void AddRewardZones(GameplayContext& ctx);
void AddSmallBehaviours(GameplayContext& ctx);
void AddGameplayAds(GameplayContext& ctx);
void AddTouchControls(GameplayContext& ctx);

}  // namespace vb
