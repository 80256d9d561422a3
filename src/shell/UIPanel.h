// UIPanel.h: the base of the seven gameplay panels.
//
// Its first frame binds the optional back button to Back; the hub calls
// Init each time it shows the panel; Back asks the hub for the gameplay
// panel. Derived panels override the three steps; an override of the
// first-frame step runs the base step first unless it says otherwise.
#pragma once

#include "platform/engine/object.h"
#include "platform/ui/ui.h"

class UIPanel : public vb::MonoBehaviour {
 public:
  vb::Ref<vb::Button> back;

  void Start() override;
  virtual void Init() {}
  virtual void Back();
};
