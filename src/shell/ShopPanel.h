// ShopPanel.h: what the character and weapon screens share: the three button
// faces, the select rule, and the button kind that counts videos towards an
// unlock (CharacterShopButtonHandler, WeaponButtonHandler).
//
//   class CharacterSelection : public ShopPanel { ... void Select(int i) override; };
//   SelectAmong(buttons, index, currentCharacter);   // inside Select
//
// A button's progress is its item's stored video count, shared with the
// world pickups; an item unlocks when a video here brings the count to the
// requirement or above. A reward made by MakeReward credits that item even
// when it runs after the button is gone.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "shell/ItemStore.h"
#include "shell/UIPanel.h"

class ShopButton;

class ShopPanel : public UIPanel {
 public:
  std::shared_ptr<vb::Sprite> lockedSprite, unlockedSprite, highlihgtedSprite;
  virtual void Select(int index) = 0;

 protected:
  // Faces every button (locked, unlocked, the chosen one highlighted, locked or
  // not), moves `current` to `index` only when that item is unlocked, and
  // shows the confirm control only for an unlocked choice. Returns false for
  // an index outside the buttons.
  bool SelectAmong(const std::vector<ShopButton*>& buttons, int index, int& current);
};

class ShopButton : public vb::MonoBehaviour {
 public:
  vb::Ref<vb::Image> mainImg;
  int totalRewardCount = 0;
  int rewardedWatchedCount = 0;
  vb::Ref<vb::Text> rewardedText;
  vb::Ref<vb::Button> select;
  vb::Ref<vb::Button> watchVideo;

  void UpdateRewardedCounter();
  bool IsUnlocked() const { return unlocked; }
  void SetFace(const std::shared_ptr<vb::Sprite>& face);
  // What an earned video does for this button's item.
  std::function<void()> MakeReward();

  void Awake() override;
  void OnEnable() override;
  void Start() override;

  // The interstitial a reward shows when it reaches the requirement of an item already owned; nullptr: none.
  using Interstitial = const char* (*)();

 protected:
  virtual int Item() const = 0;
  virtual const ItemStore& Store() const = 0;
  virtual const char* Placement() const = 0;
  // The screen among the button's ancestors (found by the kind on creation).
  virtual ShopPanel* Screen() const = 0;
  virtual Interstitial OwnedAgain() const { return nullptr; }

 private:
  void UnlockedFace();
  bool unlocked = false;
};
