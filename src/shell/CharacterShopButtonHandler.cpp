#include "shell/CharacterShopButtonHandler.h"

#include "ads/AdsManager.h"
#include "ads/MyAdsManager.h"
#include "analytics/ZorbRemoteConfig.h"
#include "shell/CharacterSelection.h"
#include "shell/GamePrefs.h"

namespace {
std::string Progress(int watched, int required) { return std::to_string(watched) + "/" + std::to_string(required); }
}  // namespace

void CharacterShopButtonHandler::Awake() {
  mainImg = GetComponent<vb::Image>();
  characterSelection = GetComponentInParent<CharacterSelection>(true);
  UpdateRewardedCounter();
}

void CharacterShopButtonHandler::OnEnable() {
  UpdateRewardedCounter();
  UnlockedFace();
}

void CharacterShopButtonHandler::Start() {
  UnlockedFace();
  if (watchVideo)
    watchVideo->onClick.AddListener([this] {
      const char* placement =
          vb::SceneManager::GetActiveSceneIndex() == 1 ? "Get_Char_Select_Screen" : "Get_Character_Pnl";
      MyAdsManager::ShowRewarded(placement, MakeReward());
    });
  if (select)
    select->onClick.AddListener([this] {
      if (characterSelection) characterSelection->Select(static_cast<int>(character));
    });
}

void CharacterShopButtonHandler::UnlockedFace() {
  if (!characterSelection) return;
  SetFace(GamePrefs::GetCharacterStatus(static_cast<int>(character)) >= 1 ? characterSelection->unlockedSprite
                                                                           : characterSelection->lockedSprite);
}

void CharacterShopButtonHandler::SetFace(const std::shared_ptr<vb::Sprite>& face) {
  if (mainImg) mainImg->sprite = face;
}

void CharacterShopButtonHandler::UpdateRewardedCounter() {
  int id = static_cast<int>(character);
  rewardedWatchedCount = GamePrefs::GetCharacterRewardedCounter(id);
  if (rewardedText) rewardedText->text = Progress(rewardedWatchedCount, totalRewardCount);
  if (GamePrefs::GetCharacterStatus(id) >= 1) {
    unlocked = true;
    if (watchVideo) watchVideo->gameObject()->SetActive(false);
    if (characterSelection) SetFace(characterSelection->unlockedSprite);
  }
}

std::function<void()> CharacterShopButtonHandler::MakeReward() {
  vb::Ref<CharacterShopButtonHandler> self(this);
  int id = static_cast<int>(character);
  int required = totalRewardCount;
  return [self, id, required] {
    // From the store, not the mirror: a pickup may have added since the button last looked.
    int watched = GamePrefs::GetCharacterRewardedCounter(id) + 1;
    GamePrefs::SetCharacterRewardedCounter(id, watched);
    if (self) {
      self->rewardedWatchedCount = watched;
      if (self->rewardedText) self->rewardedText->text = Progress(watched, required);
    }
    if (watched >= required) {
      bool already = self ? self->unlocked : GamePrefs::GetCharacterStatus(id) >= 1;
      if (already && ZorbRemoteConfig::Inter_Char_Select_screen)
        AdsManager::ShowInterstitialAD("Inter_Char_Select_screen");
      GamePrefs::SetCharacterStatus(id);
      GamePrefs::CurrentCharacter(id);
    }
    if (!self) return;
    self->UpdateRewardedCounter();
    if (self->characterSelection) self->characterSelection->Select(id);
  };
}
