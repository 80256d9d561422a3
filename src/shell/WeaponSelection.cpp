/*
 * Runs the weapon screen in both the menu and gameplay. Init refreshes the buttons' counters, then
 * selects the stored weapon, and Back stores the current one. In the menu, Back goes on to load
 * the game after a wait; elsewhere it raises the counter event.
 */
#include "shell/WeaponSelection.h"

#include "ads/MyAdsManager.h"
#include "analytics/ZorbRemoteConfig.h"
#include "shell/CharacterSelection.h"
#include "shell/CharacterSelectionGameplay.h"
#include "shell/EventManager.h"
#include "shell/GamePrefs.h"
#include "shell/MainManager.h"
#include "shell/StoredIndex.h"
#include "shell/UIMenu.h"
#include "shell/WeaponButtonHandler.h"

void WeaponSelection::Init() {
  for (auto& b : allWeaponBtns)
    if (b) b->UpdateRewardedCounter();
  currentWeapon = StoredIndex(GamePrefs::CURRENT_WEAPON_KEY, GamePrefs::CurrentWeapon(), kWeaponCount);
  Select(currentWeapon);
  MyAdsManager::ShowMrec("Weapon_pnl_mrec");
}

void WeaponSelection::Select(int index) {
  if (index < 0 || index >= static_cast<int>(allWeaponBtns.size())) return;
  HandleWeapon(index);
  std::vector<ShopButton*> buttons;
  for (auto& b : allWeaponBtns) buttons.push_back(b.get());
  SelectAmong(buttons, index, currentWeapon);
}

void WeaponSelection::Back() {
  bool inMenu = vb::SceneManager::GetActiveSceneIndex() == 1;
  // A second press during the five-second wait stops here, before it can store again or show
  // another interstitial.
  if (inMenu && confirm_.IsRunning()) return;
  // Comes before the coroutine starts, because ConfirmRoutine shows its own rectangle first thing
  // and a later hide could remove that one.
  MyAdsManager::HideMrec();
  GamePrefs::CurrentWeapon(currentWeapon);
  if (inMenu) {
    confirm_ = StartCoroutine(ConfirmRoutine());
  } else if (EventManager::UpdateWeaponVideoCounter) {
    EventManager::UpdateWeaponVideoCounter();
  }
  if (ZorbRemoteConfig::Inter_Weapons_Select_pnl) MyAdsManager::ShowInterstitial("Inter_Weapons_Select_pnl");
  if (MainManager::instance && MainManager::instance->characterSelectionGameplay)
    MainManager::instance->characterSelectionGameplay->WeaponBack();
}

vb::Routine WeaponSelection::ConfirmRoutine() {
  if (UIMenu::instance) SetShown(UIMenu::instance->fakeLaoding, true);
  MyAdsManager::ShowMrec("Loading_mrec");
  co_await vb::WaitForSeconds(5);
  vb::SceneManager::LoadScene(2);
}
