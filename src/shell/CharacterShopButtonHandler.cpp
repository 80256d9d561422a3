/*
 * Gives the shared ShopButton its character-specific answers: the store, the video placement and
 * the screen it belongs to.
 */
#include "shell/CharacterShopButtonHandler.h"

#include "analytics/ZorbRemoteConfig.h"
#include "shell/CharacterSelection.h"

void CharacterShopButtonHandler::Awake() {
  // Looked up before the base Awake, so Screen() can already answer there.
  characterSelection = GetComponentInParent<CharacterSelection>(true);
  ShopButton::Awake();
}

const ItemStore& CharacterShopButtonHandler::Store() const { return ItemStore::Characters(); }

ShopButton::Interstitial CharacterShopButtonHandler::OwnedAgain() const {
  // The switch is read when the returned function runs, not when it is made.
  return [] { return ZorbRemoteConfig::Inter_Char_Select_screen ? "Inter_Char_Select_screen" : nullptr; };
}

const char* CharacterShopButtonHandler::Placement() const {
  return vb::SceneManager::GetActiveSceneIndex() == 1 ? "Get_Char_Select_Screen" : "Get_Character_Pnl";
}

ShopPanel* CharacterShopButtonHandler::Screen() const { return characterSelection.get(); }
