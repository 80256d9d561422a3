#include "ads/InappReviewManager.h"

// The review flow comes with the rate-us prompts.
vb::Routine InappReviewManager::requireRate() { co_return; }
void InappReviewManager::showRateMenu() {}
