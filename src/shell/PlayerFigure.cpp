/*
 * Keeps the models on the player in step with the stored choice, at most one figure and one weapon
 * active. Refresh reads the choice and switches both lists; ShowFigure switches the figures alone,
 * from the index Refresh kept. LateUpdate polls the preview panel and the view mode, and acts only
 * when one of them changes.
 */
#include "shell/PlayerFigure.h"

#include "shell/CharacterSelection.h"
#include "shell/EventManager.h"
#include "shell/GamePrefs.h"
#include "shell/StoredIndex.h"

void PlayerFigure::OnEnable() {
  EventManager::UpdateCharacterVideoCounter += vb::Bind<&PlayerFigure::Refresh>(this);
  EventManager::UpdateWeaponVideoCounter += vb::Bind<&PlayerFigure::Refresh>(this);
}

void PlayerFigure::OnDisable() {
  EventManager::UpdateCharacterVideoCounter -= vb::Bind<&PlayerFigure::Refresh>(this);
  EventManager::UpdateWeaponVideoCounter -= vb::Bind<&PlayerFigure::Refresh>(this);
}

void PlayerFigure::Start() { Refresh(); }

void PlayerFigure::Refresh() {
  character_ = StoredIndex(GamePrefs::CURRENT_CHARACTER_KEY, GamePrefs::CurrentCharacter(), kCharacterCount);
  weapon_ = StoredIndex(GamePrefs::CURRENT_WEAPON_KEY, GamePrefs::CurrentWeapon(), kWeaponCount);
  for (size_t i = 0; i < weapons.size(); ++i)
    if (weapons[i]) weapons[i]->SetActive(static_cast<int>(i) == weapon_);
  ShowFigure();
}

void PlayerFigure::ShowFigure() {
  // Seen from inside its head, the figure would only hide the view.
  for (size_t i = 0; i < figures.size(); ++i)
    if (figures[i]) figures[i]->SetActive(!fps_ && static_cast<int>(i) == character_);
}

void PlayerFigure::LateUpdate() {
  bool previewing = previewPanel && previewPanel->activeInHierarchy();
  if (previewing != previewing_) {
    previewing_ = previewing;
    if (!previewing) Refresh();
  }
  bool fps = player && player->fpsMode;
  // During a preview fps_ keeps its old value, so a view change made meanwhile still counts as a
  // change on the frame the preview closes.
  if (fps == fps_ || previewing) return;
  fps_ = fps;
  ShowFigure();
}
