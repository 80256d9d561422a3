/*
 * Runs the gameplay scene's panels: a raised HandlePanel event makes the hub look up the panel,
 * hide the active one if asked, show the new one and call its Init. The hub listens only while it
 * is enabled, and Start opens the HUD through the same event, so it relies on OnEnable having
 * subscribed first. Popup messages arrive by a second event, while the inventory window is closed
 * and paged by direct calls.
 */
#include "shell/MainManager.h"

#include "ads/AdsManager.h"
#include "analytics/ZorbRemoteConfig.h"
#include "platform/engine/log.h"
#include "platform/ui/text.h"
#include "shell/CharacterSelectionGameplay.h"
#include "shell/EventManager.h"

using namespace vb;

namespace {
void ShowBadge(const Ref<GameObject>& badge, bool on) {
  if (badge) badge->SetActive(on);
}
}  // namespace

void MainManager::Awake() {
  if (!instance) instance = this;
  characterSelectionGameplay = GetComponent<CharacterSelectionGameplay>();
  AdsManager::HideMRecAD();
  ShowBadge(inventoryAdText, ZorbRemoteConfig::Inter_Inventory_Pnl_Cls);
  ShowBadge(buildBackAdText, ZorbRemoteConfig::Inter_Build_Pnl_cls);
  ShowBadge(buildAdText, ZorbRemoteConfig::Inter_Build_clk);
  ShowBadge(settingAdText, ZorbRemoteConfig::Inter_Setting);
  ShowBadge(characterAdText, ZorbRemoteConfig::Inter_Char_Select_screen);
  ShowBadge(weaponAdText, ZorbRemoteConfig::Inter_Weapons_Select_pnl);
  ShowBadge(completeAdText, ZorbRemoteConfig::Inter_House_Cmplt);
  // This badge follows a number rather than a switch: any value above zero shows it.
  ShowBadge(timerAdText, ZorbRemoteConfig::gameplay_timer_ad > 0);
}

void MainManager::OnEnable() {
  EventManager::HandlePanel += Bind<&MainManager::HandlePanel>(this);
  EventManager::ShowPopup += Bind<&MainManager::ShowNotification>(this);
}

void MainManager::OnDisable() {
  EventManager::HandlePanel -= Bind<&MainManager::HandlePanel>(this);
  EventManager::ShowPopup -= Bind<&MainManager::ShowNotification>(this);
}

void MainManager::Start() {
  if (EventManager::HandlePanel) EventManager::HandlePanel(false, Panels::Gameplay);
}

// With deactivate false the previous panel stays visible, yet activePanel moves on, so a later
// call can hide only the newer one.
void MainManager::HandlePanel(bool deactivate, Panels panels) {
  UIPanel* next = Panel(panels);
  if (!next) {
    // An old or edited number must not leave the player without a HUD.
    Debug::LogWarning("No panel " + std::to_string(static_cast<int>(panels)) + ": showing the gameplay panel");
    next = Panel(Panels::Gameplay);
    if (!next) return;
  }
  // Hiding comes before showing, so that reopening the panel already active switches it off and on
  // again instead of leaving it hidden.
  if (activePanel && deactivate) activePanel->gameObject()->SetActive(false);
  activePanel = next;
  next->gameObject()->SetActive(true);
  next->Init();
}

void MainManager::InventoryClose() {
  if (voxelUIDefault) voxelUIDefault->SetVisible(false);
  if (ZorbRemoteConfig::Inter_Inventory_Pnl_Cls) AdsManager::ShowInterstitialAD("Inter_Inventory_Pnl_Cls");
}

void MainManager::InventoryChange(bool temp) {
  if (!voxelUIDefault) return;
  if (temp)
    voxelUIDefault->PreviousPage();
  else
    voxelUIDefault->NextPage();
}

void MainManager::ShowNotification(std::string msg) {
  if (!notification) return;
  Transform* t = notification->transform();
  if (t->childCount() > 1) t->GetChild(1)->gameObject()->SetActive(false);
  // Off and then on, so that a popup still showing from an earlier message is enabled afresh.
  notification->SetActive(false);
  notification->SetActive(true);
  if (t->childCount() > 0)
    if (auto* text = t->GetChild(0)->gameObject()->GetComponent<Text>()) text->text = msg;
}

UIPanel* MainManager::Panel(Panels p) const {
  // A negative number becomes a huge size_t, so the single upper-bound test rejects it too.
  auto i = static_cast<size_t>(p);
  return i < allPanels.size() ? allPanels[i].get() : nullptr;
}
