/*
 * Wires the blueprint panel's buttons: each raises the Gameplay panel event and shows or hides the
 * HUD's build and save controls.
 */
#include "build/PlaceModelManager.h"

#include "shell/EventManager.h"
#include "shell/Gameplay.h"
#include "shell/MainManager.h"

using namespace vb;

void ShowHudBuildAndSave(bool on) {
  if (!MainManager::instance) return;
  // The cast gives null both for a missing panel and for one of another type, so either way
  // nothing is switched.
  if (auto* hud = dynamic_cast<Gameplay*>(MainManager::instance->Panel(Panels::Gameplay))) hud->ShowBuildAndSave(on);
}

void PlaceModelManager::Start() {
  // No base step: the back control of this panel stays unbound.
  if (cancel)
    cancel->onClick.AddListener([] {
      if (EventManager::HandlePanel) EventManager::HandlePanel(false, Panels::Gameplay);
      ShowHudBuildAndSave(true);
    });
  if (startBuilding) startBuilding->onClick.AddListener([this] { HandleBack(); });
  if (placeAll) placeAll->onClick.AddListener([this] { HandleBack(); });
}

void PlaceModelManager::HandleBack() {
  ShowHudBuildAndSave(false);
  if (EventManager::HandlePanel) EventManager::HandlePanel(false, Panels::Gameplay);
}
