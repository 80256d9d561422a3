// HubSelection.h: shows a newly chosen character or weapon on the player
// through the hub's selection component, when there is a hub.
//
//   SelectOnHub(MainManager::instance.get(), HubItem::Character);
//
// The hub's selection component (`characterSelectionGameplay`) is reached
// only through its presence tests; a hub built without one does nothing.
#pragma once

#include "shell/MainManager.h"

enum class HubItem { Character, Weapon };

template <class Hub>
void SelectOnHub(Hub* hub, HubItem item) {
  if constexpr (requires(Hub* h) {
                  h->characterSelectionGameplay->SelectCharacter();
                  h->characterSelectionGameplay->SelectWeapon();
                }) {
    if (!hub || !hub->characterSelectionGameplay) return;
    if (item == HubItem::Character)
      hub->characterSelectionGameplay->SelectCharacter();
    else
      hub->characterSelectionGameplay->SelectWeapon();
  } else {
    (void)hub;
    (void)item;
  }
}
