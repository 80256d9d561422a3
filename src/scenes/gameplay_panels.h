// gameplay_panels.h: the gameplay scene's HUD, catalogue, place-model and
// complete panels, and the notification popup, laid out for a finger in
// touch units (ui_kit.h): the same controls, as big, on a landscape or a
// portrait phone.
//
//   Gameplay* hud = MakeHud(canvas, hub);                  // /Canvas/Gameplay/...
//   BuildPanelManager* shop = MakeCatalogue(canvas, hub, entries);   // /Canvas/BuildModel/...
//   PlaceModelManager* place = MakePlaceModel(canvas, builder);     // /Canvas/PlaceModel/...
//   CompletePanel* done = MakeComplete(canvas, hub);                // /Canvas/Complete/...
//   hub->notification = MakeNotification(canvas);                   // /Canvas/notification
//
// Each panel is made inactive (the hub shows one at a time); controls are
// named after the fields that hold them. The hub's badges are set here, so
// the hub must be woken after these calls.
#pragma once

#include <vector>

#include "build/BuildPanelManager.h"
#include "build/CompletePanel.h"
#include "build/PlaceModelManager.h"
#include "build/ShapeNames.h"
#include "scenes/ui_kit.h"
#include "shell/Gameplay.h"
#include "shell/MainManager.h"

namespace vb {

// The HUD's columns in touch units: buttons of the left column and the jump,
// BUILD's width, where the stick starts and the thumb column (jump, rise and
// sink) ends from the right edge. Its bottom row (column, stick, jump, BUILD)
// is 1080 units wide: a portrait phone's width.
inline constexpr float kHudSide = 190;
inline constexpr float kWide = 280;
inline constexpr float kStickSide = 300;
inline constexpr float kStickX = kEdge + kHudSide + 20;
inline constexpr float kThumbColumn = kEdge + kWide + 20;

struct CatalogueEntry {
  ShapeNames shape;
  const ModelDefinition* model;
  int videos;  // rewarded videos that unlock it; 0 = free
};

Gameplay* MakeHud(Transform* canvas, MainManager* hub);
BuildPanelManager* MakeCatalogue(Transform* canvas, MainManager* hub,
                                 const std::vector<CatalogueEntry>& entries);
PlaceModelManager* MakePlaceModel(Transform* canvas, VP1_ModelDefinitionBitByBitBuilder* builder);
CompletePanel* MakeComplete(Transform* canvas, MainManager* hub);
GameObject* MakeNotification(Transform* canvas);
// The inventory window's controls (close, previous and next page), hidden.
GameObject* MakeInventory(Transform* canvas, MainManager* hub);

}  // namespace vb
