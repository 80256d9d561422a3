// CharacterShopButtonHandler.h: one character's button on the character
// screen: its unlock progress as watched/required, a video control that
// asks for a rewarded video ("Get_Char_Select_Screen" in the menu,
// "Get_Character_Pnl" during play), and a select control.
//
//   auto* b = go->AddComponent<CharacterShopButtonHandler>();   // under the screen
//   b->character = Character::Character3;  b->totalRewardCount = 2;
//
// The behaviour is ShopButton's; a video that reaches the requirement of a
// character already owned shows "Inter_Char_Select_screen" when it is on.
#pragma once

#include "shell/Character.h"
#include "shell/ShopPanel.h"

class CharacterSelection;

class CharacterShopButtonHandler : public ShopButton {
 public:
  Character character = Character::Character1;

  void Awake() override;

 protected:
  int Item() const override { return static_cast<int>(character); }
  const ItemStore& Store() const override;
  Interstitial OwnedAgain() const override;
  const char* Placement() const override;
  ShopPanel* Screen() const override;

 private:
  vb::Ref<CharacterSelection> characterSelection;
};
