#include "shell/CharacterShopButtonHandler.h"

#include "analytics/ZorbRemoteConfig.h"
#include "shell/CharacterSelection.h"
#include "shell/GamePrefs.h"

void CharacterShopButtonHandler::Awake() {
  characterSelection = GetComponentInParent<CharacterSelection>(true);
  ShopButton::Awake();
}

const ShopButton::ItemStore& CharacterShopButtonHandler::Store() const {
  static const ItemStore store{
      [](int i) { return GamePrefs::GetCharacterRewardedCounter(i); },
      [](int i, int n) { GamePrefs::SetCharacterRewardedCounter(i, n); },
      [](int i) { return GamePrefs::GetCharacterStatus(i); },
      [](int i) { GamePrefs::SetCharacterStatus(i); },
      [](int i) { GamePrefs::CurrentCharacter(i); },
      []() -> const char* { return ZorbRemoteConfig::Inter_Char_Select_screen ? "Inter_Char_Select_screen" : nullptr; },
  };
  return store;
}

const char* CharacterShopButtonHandler::Placement() const {
  return vb::SceneManager::GetActiveSceneIndex() == 1 ? "Get_Char_Select_Screen" : "Get_Character_Pnl";
}

ShopPanel* CharacterShopButtonHandler::Screen() const { return characterSelection.get(); }
