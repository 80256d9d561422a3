// PlaceModelManager.h: the panel beside the blueprint: cancel, start and
// place all.
//
//   place->cancel = ...;  place->startBuilding = ...;  place->placeAll = ...;
//
// It stays shown next to the HUD while a build runs (the builder hides it
// when the build ends or place all starts); its own back control is not
// bound. Cancel brings the HUD's build and save back; start and place all
// hide them until the build is over.
#pragma once

#include "shell/UIPanel.h"

class PlaceModelManager : public UIPanel {
 public:
  vb::Ref<vb::Button> cancel, startBuilding, placeAll;

  void Start() override;
  void HandleBack();
};

// The HUD's build and save controls, shown or hidden, when there is a hub with a HUD.
void ShowHudBuildAndSave(bool on);
