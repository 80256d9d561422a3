// canvas_group.h: fade, disable or let taps through a whole subtree at once.
//
//   auto* g = panel->AddComponent<vb::CanvasGroup>();
//   g->alpha = 0.6f;             // everything under it drawn at 60 % opacity
//   g->interactable = false;     // its controls take no clicks, drags or typing
//   g->blocksRaycasts = false;   // taps go through to what lies beneath
//
// Nested groups combine: alpha multiplies, interactable and blocksRaycasts
// are ANDed, walking up from the object until (and including) a group with
// ignoreParentGroups. A disabled group component counts as absent. A
// non-interactable group still blocks taps (its greyed controls stop them
// reaching what is beneath), unless blocksRaycasts is also off.
#pragma once

#include "platform/engine/object.h"

namespace vb {

class CanvasGroup : public MonoBehaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// The combined effect of the groups over an object (itself included).
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject* go);

}  // namespace vb
