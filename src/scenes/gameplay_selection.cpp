#include "scenes/gameplay_parts.h"

namespace vb {

void AddSelectionPanels(GameplayContext&) {}

}  // namespace vb
