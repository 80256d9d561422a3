// AutoDisable.h: hides its own object `duration` seconds of game time after
// it was shown.
//
//   auto* a = toast->AddComponent<AutoDisable>();  a->duration = 2;
//   toast->SetActive(true);    // hidden again 2 s later; showing it again restarts the count
#pragma once

#include "platform/engine/object.h"

class AutoDisable : public vb::MonoBehaviour {
 public:
  float duration = 0;

  void OnEnable() override;
  void OnDisable() override;
  void Deactivate();
};
