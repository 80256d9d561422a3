// MainManager.h: the gameplay scene's hub: the references every gameplay
// component needs, the panel list indexed by Panels, the notification popup
// and the ad badges.
//
//   hub->allPanels = {gameplay, build, place, settings, character, weapon, complete};
//   if (EventManager::HandlePanel) EventManager::HandlePanel(true, Panels::BuildModel);
//   if (EventManager::ShowPopup) EventManager::ShowPopup("Unlocked!");
//
// The hub of the loaded gameplay scene registers itself as `instance` when
// no live hub exists; callers test `instance` before using it. One panel is
// shown at a time (`activePanel`); its first frame opens the HUD. Badges
// take the remote switches as they are when the hub is created.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/voxel/character_controller.h"
#include "platform/voxel/inventory_window.h"
#include "platform/voxel/voxel_environment.h"
#include "shell/Panels.h"
#include "shell/UIPanel.h"

class VP1_ModelDefinitionBitByBitBuilder;
class CharacterSelectionGameplay;

class MainManager : public vb::MonoBehaviour {
 public:
  static inline vb::Ref<MainManager> instance;
  vb::Ref<vb::ThirdPersonController> player;
  vb::Ref<VP1_ModelDefinitionBitByBitBuilder> modelPlacer;
  vb::Ref<vb::VoxelEnvironment> env;
  vb::Ref<vb::InventoryWindow> voxelUIDefault;
  vb::Ref<CharacterSelectionGameplay> characterSelectionGameplay;
  // Child 0 carries the message text, child 1 is hidden at each message.
  vb::Ref<vb::GameObject> notification;
  vb::Ref<UIPanel> activePanel;
  std::vector<vb::Ref<UIPanel>> allPanels;
  vb::Ref<vb::GameObject> inventoryAdText, buildBackAdText, buildAdText, settingAdText, characterAdText,
      weaponAdText, completeAdText, timerAdText;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void HandlePanel(bool deactivate, Panels panels);
  void InventoryClose();
  void InventoryChange(bool temp);
  void ShowNotification(std::string msg);

  // The panel for an entry of Panels, or nullptr.
  UIPanel* Panel(Panels p) const;
};
