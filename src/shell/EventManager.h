// EventManager.h: the static event hub every panel and raiser shares.
//
//   EventManager::HandlePanel += vb::Bind<&MainManager::HandlePanel>(this);  // in OnEnable
//   EventManager::HandlePanel -= vb::Bind<&MainManager::HandlePanel>(this);  // in OnDisable
//   if (EventManager::HandlePanel) EventManager::HandlePanel(true, Panels::Gameplay);
//
// The lists live for the whole run; a handler added twice runs twice.
#pragma once

#include <string>

#include "platform/engine/event.h"
#include "shell/Panels.h"
#include "shell/SFXClips.h"

class EventManager {
 public:
  static inline vb::Event<bool, Panels> HandlePanel;
  static inline vb::Event<bool> PlayBG;
  static inline vb::Event<SFXClips> PlaySFX;
  static inline vb::Event<> UpdateCharacterVideoCounter;
  static inline vb::Event<> UpdateWeaponVideoCounter;
  static inline vb::Event<std::string> ShowPopup;
};
