// WeaponButtonHandler.h: one weapon's button on the weapon
// screen: its unlock progress as watched/required, a video control that
// asks for a rewarded video, and a select control.
//
// The progress is the stored per-weapon video count, shared with the
// world pickups; the weapon unlocks when a video here brings it to the
// requirement or above.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "shell/Character.h"

class WeaponSelection;

class WeaponButtonHandler : public vb::MonoBehaviour {
 public:
  vb::Ref<vb::Image> mainImg;
  Weapon weapon = Weapon::Weapon1;
  int totalRewardCount = 0;
  int rewardedWatchedCount = 0;
  vb::Ref<vb::Text> rewardedText;
  vb::Ref<vb::Button> select;
  vb::Ref<vb::Button> watchVideo;

  void UpdateRewardedCounter();
  bool IsUnlocked() const { return unlocked; }
  void SetFace(const std::shared_ptr<vb::Sprite>& face);
  // What an earned video does; it credits this button's weapon even when
  // it runs after the screen has gone.
  std::function<void()> MakeReward();

  void Awake() override;
  void OnEnable() override;
  void Start() override;

 private:
  void UnlockedFace();
  vb::Ref<WeaponSelection> weaponSelection;
  bool unlocked = false;
};
