/*
 * Puts the stored character and weapon into the world and switches between the play view and the
 * character screen's view. Each selection reads its number afresh from GamePrefs, so a new choice
 * has to be stored before it is selected. Init and Back are a pair: Init turns the canvas and
 * cameras over and stops scaled time, and Back undoes both, refreshes the figure and raises the
 * Gameplay panel.
 */
#include "shell/CharacterSelectionGameplay.h"

#include <string>

#include "shell/EventManager.h"
#include "shell/GamePrefs.h"
#include "shell/MainManager.h"
#include "shell/StoredIndex.h"

using namespace vb;

namespace {
// Hides them all and shows the stored one, or entry 0 when the number is not in the list.
GameObject* ShowOnly(std::vector<Ref<GameObject>>& list, const std::string& key, int index) {
  for (auto& o : list)
    if (o) o->SetActive(false);
  // There is no entry 0 to fall back to in an empty list, so this must come before the indexing.
  if (list.empty()) return nullptr;
  GameObject* shown = list[static_cast<size_t>(StoredIndex(key, index, static_cast<int>(list.size())))].get();
  if (shown) shown->SetActive(true);
  return shown;
}

void SetCam(const Ref<VirtualCamera>& cam, bool on) {
  if (cam) cam->gameObject()->SetActive(on);
}
}  // namespace

void CharacterSelectionGameplay::Start() {
  SelectCharacter();
  SelectWeapon();
}

void CharacterSelectionGameplay::SelectCharacter() {
  // ShowOnly switches the figure on, so the first-person check has to follow it.
  activePlayer = ShowOnly(playerMeshes, GamePrefs::CURRENT_CHARACTER_KEY, GamePrefs::CurrentCharacter());
  // Seen from inside its head the figure would only hide the view: first-person view keeps it hidden.
  if (activePlayer && MainManager::instance && MainManager::instance->player && MainManager::instance->player->fpsMode)
    activePlayer->SetActive(false);
}

void CharacterSelectionGameplay::SelectWeapon() {
  activeWeapon = ShowOnly(weapons, GamePrefs::CURRENT_WEAPON_KEY, GamePrefs::CurrentWeapon());
}

void CharacterSelectionGameplay::SetCanvasModeToScreenSpaceCamera(bool ScreenSpaceCamera) {
  if (ScreenSpaceCamera) {
    if (_canvas) {
      _canvas->renderMode = RenderMode::ScreenSpaceCamera;
      _canvas->worldCamera = _camera;
      _canvas->planeDistance = 1;
    }
    SetCam(playerCam, false);
    SetCam(characterSelectionPanelCam, true);
  } else {
    if (_canvas) _canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    SetCam(characterSelectionPanelCam, false);
    SetCam(playerCam, true);
  }
}

void CharacterSelectionGameplay::Init() {
  SetCanvasModeToScreenSpaceCamera(true);
  Time::set_timeScale(0);
}

void CharacterSelectionGameplay::Back() {
  Time::set_timeScale(1);
  SetCanvasModeToScreenSpaceCamera(false);
  // The screen may have stored another character, so the figure is picked again from GamePrefs.
  SelectCharacter();
  if (EventManager::HandlePanel) EventManager::HandlePanel(true, Panels::Gameplay);
}

void CharacterSelectionGameplay::WeaponBack() {
  Time::set_timeScale(1);
  SelectWeapon();
  if (EventManager::HandlePanel) EventManager::HandlePanel(true, Panels::Gameplay);
}
