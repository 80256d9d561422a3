#include "shell/WeaponButtonHandler.h"

#include "ads/MyAdsManager.h"
#include "shell/WeaponSelection.h"
#include "shell/GamePrefs.h"

namespace {
std::string Progress(int watched, int required) { return std::to_string(watched) + "/" + std::to_string(required); }
}  // namespace

void WeaponButtonHandler::Awake() {
  mainImg = GetComponent<vb::Image>();
  weaponSelection = GetComponentInParent<WeaponSelection>(true);
  UpdateRewardedCounter();
}

void WeaponButtonHandler::OnEnable() {
  UpdateRewardedCounter();
  UnlockedFace();
}

void WeaponButtonHandler::Start() {
  UnlockedFace();
  if (watchVideo)
    watchVideo->onClick.AddListener([this] {
      MyAdsManager::ShowRewarded("Get_weapons_Pnl", MakeReward());
    });
  if (select)
    select->onClick.AddListener([this] {
      if (weaponSelection) weaponSelection->Select(static_cast<int>(weapon));
    });
}

void WeaponButtonHandler::UnlockedFace() {
  if (!weaponSelection) return;
  SetFace(GamePrefs::GetWeaponStatus(static_cast<int>(weapon)) >= 1 ? weaponSelection->unlockedSprite
                                                                           : weaponSelection->lockedSprite);
}

void WeaponButtonHandler::SetFace(const std::shared_ptr<vb::Sprite>& face) {
  if (mainImg) mainImg->sprite = face;
}

void WeaponButtonHandler::UpdateRewardedCounter() {
  int id = static_cast<int>(weapon);
  rewardedWatchedCount = GamePrefs::GetWeaponRewardedCounter(id);
  if (rewardedText) rewardedText->text = Progress(rewardedWatchedCount, totalRewardCount);
  if (GamePrefs::GetWeaponStatus(id) >= 1) {
    unlocked = true;
    if (watchVideo) watchVideo->gameObject()->SetActive(false);
    if (weaponSelection) SetFace(weaponSelection->unlockedSprite);
  }
}

std::function<void()> WeaponButtonHandler::MakeReward() {
  vb::Ref<WeaponButtonHandler> self(this);
  int id = static_cast<int>(weapon);
  int required = totalRewardCount;
  return [self, id, required] {
    // From the store, not the mirror: a pickup may have added since the button last looked.
    int watched = GamePrefs::GetWeaponRewardedCounter(id) + 1;
    GamePrefs::SetWeaponRewardedCounter(id, watched);
    if (self) {
      self->rewardedWatchedCount = watched;
      if (self->rewardedText) self->rewardedText->text = Progress(watched, required);
    }
    if (watched >= required) {
      GamePrefs::SetWeaponStatus(id);
      GamePrefs::CurrentWeapon(id);
    }
    if (!self) return;
    self->UpdateRewardedCounter();
    if (self->weaponSelection) self->weaponSelection->Select(id);
  };
}
