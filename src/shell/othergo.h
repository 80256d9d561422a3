// othergo.h: hides the movement controls while the inventory window is open.
//
//   auto* o = go->AddComponent<othergo>();
//   o->UIMOVE = moveStick;  o->UIDRAG = lookPad;  o->Touch = touchLayer;  o->Inventory = inventory;
//
// Every frame the three controls are shown exactly when Inventory is not
// active in the hierarchy; a missing reference is skipped.
#pragma once

#include "platform/engine/object.h"

class othergo : public vb::MonoBehaviour {
 public:
  vb::Ref<vb::GameObject> UIMOVE, UIDRAG, Inventory, Touch;

  void Update() override;
};
