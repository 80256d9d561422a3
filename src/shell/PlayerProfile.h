// PlayerProfile.h: the profile screen: name, age and gender.
//
// ok confirms: the fields are stored as typed; on a first run it then
// stores step 3 and waits five seconds (real time) of fake loading, so a
// run killed during it keeps the profile; then the menu comes back. The
// menu's name label shows the name as plain text, never as markup.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class PlayerProfile : public vb::MonoBehaviour {
 public:
  vb::Ref<vb::Button> ok;
  vb::Ref<vb::InputField> playerName;
  vb::Ref<vb::InputField> playerAge;
  vb::Ref<vb::Text> playerNameText;
  vb::Ref<vb::Dropdown> gender;
  vb::Ref<vb::GameObject> panel;

  void Start() override;

 private:
  vb::Routine Confirm();
  vb::Coroutine running_;
};
