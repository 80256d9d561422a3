/*
 * Flips an on/off state on a click; state and graphic are updated before listeners run, and an
 * unchanged value tells nobody.
 */
#include "platform/ui/toggle.h"

namespace vb {

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  if (Graphic* g = graphic.get()) g->set_enabled(on);
}

void Toggle::set_isOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) set_isOn(!isOn_);
}

}  // namespace vb
