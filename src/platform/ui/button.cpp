/*
 * Taps and direct calls share Click, which does nothing unless interactable.
 */
#include "platform/ui/button.h"

namespace vb {

bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

}  // namespace vb
