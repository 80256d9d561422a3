#include "shell/CharacterSelection.h"

#include "ads/AdController.h"
#include "ads/AdsManager.h"
#include "analytics/ZorbRemoteConfig.h"
#include "shell/CharacterShopButtonHandler.h"
#include "shell/CharacterSelectionGameplay.h"
#include "shell/EventManager.h"
#include "shell/GamePrefs.h"
#include "shell/MainManager.h"
#include "shell/StoredIndex.h"
#include "shell/UIMenu.h"

void CharacterSelection::Start() {
  UIPanel::Start();
  StartCoroutine(StartRoutine());
}

vb::Routine CharacterSelection::StartRoutine() {
  // Real time, so the screen still fills itself in while the game is paused.
  co_await vb::WaitForSecondsRealtime(0.1f);
  Init();
}

void CharacterSelection::Init() {
  for (auto& b : allCharacterBtns)
    if (b) b->UpdateRewardedCounter();
  currentCharacter = StoredIndex(GamePrefs::CURRENT_CHARACTER_KEY, GamePrefs::CurrentCharacter(), kCharacterCount);
  HandleCharacter(currentCharacter);
  Select(currentCharacter);
  for (auto& w : weapons) SetShown(w, false);
  int weapon = StoredIndex(GamePrefs::CURRENT_WEAPON_KEY, GamePrefs::CurrentWeapon(), kWeaponCount);
  // The preview may hold fewer weapon models than there are weapons; then none is shown.
  if (weapon < static_cast<int>(weapons.size())) SetShown(weapons[static_cast<size_t>(weapon)], true);
}

void CharacterSelection::HandleCharacter(int id) {
  // All models are hidden first, so an index outside the list leaves the preview empty.
  for (auto& m : playerMeshes) SetShown(m, false);
  if (id >= 0 && id < static_cast<int>(playerMeshes.size())) SetShown(playerMeshes[static_cast<size_t>(id)], true);
}

void CharacterSelection::Select(int index) {
  if (index < 0 || index >= static_cast<int>(allCharacterBtns.size())) return;
  HandleCharacter(index);
  std::vector<ShopButton*> buttons;
  // Empty entries are passed on as null, not dropped, so each position still equals its character
  // number.
  for (auto& b : allCharacterBtns) buttons.push_back(b.get());
  SelectAmong(buttons, index, currentCharacter);
}

void CharacterSelection::Back() {
  bool inMenu = vb::SceneManager::GetActiveSceneIndex() == 1;
  // A second confirm during the loading would load twice and show two ads.
  if (inMenu && confirm_.IsRunning()) return;
  // Stored before either way out, because the hub reads the stored character.
  GamePrefs::CurrentCharacter(currentCharacter);
  if (inMenu) {
    confirm_ = StartCoroutine(ConfirmRoutine());
  } else {
    // The hub starts the world again and shows the stored figure.
    if (MainManager::instance && MainManager::instance->characterSelectionGameplay)
      MainManager::instance->characterSelectionGameplay->Back();
    if (EventManager::UpdateCharacterVideoCounter) EventManager::UpdateCharacterVideoCounter();
  }
  if (ZorbRemoteConfig::Inter_Char_Select_screen) AdsManager::ShowInterstitialAD("Inter_Char_Select_screen");
}

// A panel shown over the screen from below it (the place-model controls finishing a build, the settings) hid it
// without its back control: the world stayed stopped behind a screen no longer there, and the player kept
// wearing the last preview, locked or not.
void CharacterSelection::OnDisable() {
  MainManager* hub = MainManager::instance.get();
  if (!hub || hub->Panel(Panels::Character) != this) return;
  if (AdController::instance && AdController::instance->IsFullscreenAdBusy()) return;
  if (CharacterSelectionGameplay* display = hub->characterSelectionGameplay.get()) {
    display->SetCanvasModeToScreenSpaceCamera(false);
    display->SelectCharacter();
  }
  vb::Time::set_timeScale(1);
}

vb::Routine CharacterSelection::ConfirmRoutine() {
  // Hides the content and not this object, which is running the coroutine.
  SetShown(characterParent, false);
  if (UIMenu::instance) SetShown(UIMenu::instance->fakeLaoding, true);
  AdsManager::ShowMRecAD("Loading_mrec");
  // Counts game time, unlike the wait in StartRoutine, so the time scale must not be zero here.
  co_await vb::WaitForSeconds(5);
  vb::SceneManager::LoadScene(2);
}
