#include "scenes/gameplay_parts.h"

namespace vb {

void AddSettingsAndAudio(GameplayContext&) {}
void AddRewardZones(GameplayContext&) {}
void AddSmallBehaviours(GameplayContext&) {}

}  // namespace vb
