// toggle.h: an on/off switch with a check mark.
//
//   auto* t = go->AddComponent<vb::Toggle>();
//   t->graphic = checkmark;                 // shown while on
//   t->onValueChanged.AddListener([](bool on) { ... });
//   t->set_isOn(true);                      // listeners run only on a change
//   t->SetIsOnWithoutNotify(false);
//
// A tap (as for a button) flips it while interactable.
#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace vb {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void set_isOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(PointerEventData& e) override;

 private:
  bool isOn_ = true;
};

}  // namespace vb
