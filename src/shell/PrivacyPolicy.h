// PrivacyPolicy.h: the privacy notice, the first screen of the first run.
//
// agree stores step 1 on a first run and shows the avatar screen after five
// seconds (real time) of fake loading; opened from the menu later it goes
// straight back. visitPolicy opens privacyURL in the system browser.
#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class PrivacyPolicy : public vb::MonoBehaviour {
 public:
  vb::Ref<vb::Button> agree;
  vb::Ref<vb::Button> visitPolicy;
  vb::Ref<vb::GameObject> panel;
  std::string privacyURL;

  void Start() override;

 private:
  vb::Routine Agree();
  vb::Coroutine running_;
};
