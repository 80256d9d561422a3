// gameplay_panels.h: the gameplay scene's HUD, catalogue, place-model and
// complete panels, and the notification popup, laid out for a phone in
// landscape on the 1920 x 1080 reference of the HUD canvas.
//
//   Gameplay* hud = MakeHud(kit, canvas, hub);                  // /Canvas/Gameplay/...
//   BuildPanelManager* shop = MakeCatalogue(kit, canvas, hub, entries);   // /Canvas/BuildModel/...
//   PlaceModelManager* place = MakePlaceModel(kit, canvas, builder);     // /Canvas/PlaceModel/...
//   CompletePanel* done = MakeComplete(kit, canvas, hub);                // /Canvas/Complete/...
//   hub->notification = MakeNotification(kit, canvas);                   // /Canvas/notification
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

struct CatalogueEntry {
  ShapeNames shape;
  const ModelDefinition* model;
  int videos;  // rewarded videos that unlock it; 0 = free
};

Gameplay* MakeHud(UiKit& kit, Transform* canvas, MainManager* hub);
BuildPanelManager* MakeCatalogue(UiKit& kit, Transform* canvas, MainManager* hub,
                                 const std::vector<CatalogueEntry>& entries);
PlaceModelManager* MakePlaceModel(UiKit& kit, Transform* canvas, VP1_ModelDefinitionBitByBitBuilder* builder);
CompletePanel* MakeComplete(UiKit& kit, Transform* canvas, MainManager* hub);
GameObject* MakeNotification(UiKit& kit, Transform* canvas);
// The inventory window's controls (close, previous and next page), hidden.
GameObject* MakeInventory(UiKit& kit, Transform* canvas, MainManager* hub);

}  // namespace vb
