/*
 * Folds the enabled groups from an object upwards into one alpha and two flags.
 */
#include "platform/ui/canvas_group.h"

namespace vb {

GroupState GroupStateOf(const GameObject* go) {
  GroupState s;
  for (const GameObject* g = go; g; g = g->parentObject()) {
    for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) {
      if (!cg->enabled()) continue;
      s.alpha *= cg->alpha;
      s.interactable = s.interactable && cg->interactable;
      s.blocksRaycasts = s.blocksRaycasts && cg->blocksRaycasts;
      // Also skips any later groups on this same object.
      if (cg->ignoreParentGroups) return s;
    }
  }
  return s;
}

}  // namespace vb
