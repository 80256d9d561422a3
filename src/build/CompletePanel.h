// CompletePanel.h: the panel shown when a build ends; its back control
// returns to play and gives the view back to the player's camera.
//
//   complete->back = ...;     // bound on its first frame
//   // shown: the MREC "Complete_mrec"; back: the interstitial when switched on
#pragma once

#include "shell/UIPanel.h"

class CompletePanel : public UIPanel {
 public:
  void Init() override;
  void Back() override;
};
