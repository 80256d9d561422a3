/*
 * Lets code press a button, refusing with false while it cannot respond.
 */
#include "platform/ui/ui.h"

namespace vb {

bool Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace vb
