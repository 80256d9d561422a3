/*
 * With no Inventory the controls are shown; SetActive is called only when a control's state
 * differs.
 */
#include "shell/othergo.h"

void othergo::Update() {
  const bool show = !(Inventory && Inventory->activeInHierarchy());
  for (auto* control : {&UIMOVE, &UIDRAG, &Touch})
    if (*control && (*control)->activeSelf() != show) (*control)->SetActive(show);
}
