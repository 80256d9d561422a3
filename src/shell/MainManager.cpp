#include "shell/MainManager.h"

void MainManager::Awake() {
  if (!instance) instance = this;
}

UIPanel* MainManager::Panel(Panels p) const {
  auto i = static_cast<size_t>(p);
  return i < allPanels.size() ? allPanels[i].get() : nullptr;
}
