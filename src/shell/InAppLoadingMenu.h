// InAppLoadingMenu.h: lets a loading screen remove itself, whole.
//
//   loadingScreen->GetComponentInChildren<InAppLoadingMenu>()->destroyMe();
//   // destroys the root of the hierarchy the component sits in
#pragma once

#include "platform/engine/object.h"

class InAppLoadingMenu : public vb::MonoBehaviour {
 public:
  void destroyMe();
};
