/*
 * Lets the player pick an avatar, with locks and choice kept in GamePrefs and the buttons redrawn
 * from there. A press goes through SelectAvatar, which either chooses at once or offers a video
 * whose reward unlocks and then chooses. Rewards may arrive after the screen is gone, so they
 * write the stored values first and touch the screen only if it still exists.
 */
#include "shell/AvatarSelection.h"

#include "ads/AdsManager.h"
#include "ads/MyAdsManager.h"
#include "analytics/ZorbRemoteConfig.h"
#include "shell/GamePrefs.h"
#include "shell/StoredIndex.h"
#include "shell/UIMenu.h"

namespace {
// Gives null for a missing button or too few children, so callers can skip incomplete buttons.
vb::GameObject* Child(const vb::Ref<vb::Button>& b, int i) {
  if (!b || b->transform()->childCount() <= i) return nullptr;
  return b->transform()->GetChild(i)->gameObject();
}
}  // namespace

void AvatarSelection::Awake() {
  // Avatar 0 is free, so at least one avatar can be chosen without a video.
  GamePrefs::SetAvatar(0, 1);
  SetUnlockAllLabel();
  if (unlockAll) unlockAll->gameObject()->SetActive(GamePrefs::UnlockAvatar() < 2);
}

void AvatarSelection::SetUnlockAllLabel() {
  if (vb::GameObject* label = Child(unlockAll, 0))
    if (auto* t = label->GetComponent<vb::Text>()) t->text = std::to_string(GamePrefs::UnlockAvatar()) + "/2";
}

void AvatarSelection::Start() {
  if (ok)
    ok->onClick.AddListener([this] {
      // Further presses are ignored while a confirm is still running, as it waits five seconds on
      // a first run.
      if (!running_.IsRunning()) running_ = StartCoroutine(Confirm());
    });
  if (unlockAll) unlockAll->onClick.AddListener([this] { UnlockAllAvatar(); });
  for (size_t i = 0; i < avatarBtns.size(); ++i)
    if (avatarBtns[i]) avatarBtns[i]->onClick.AddListener([this, i] { SelectAvatar(static_cast<int>(i)); });
  int stored = StoredIndex(GamePrefs::AVATAR_KEY, GamePrefs::PlayerAvatar(), static_cast<int>(avatarBtns.size()));
  SelectAvatar(stored);
  RefreshLocks();
}

void AvatarSelection::SelectAvatar(int id) {
  if (id < 0 || id >= static_cast<int>(avatarBtns.size())) return;
  if (GamePrefs::GetAvatar(id) >= 1) {
    Choose(id);
    return;
  }
  MyAdsManager::ShowRewarded("Avatars_Unlock", MakeAvatarReward(id));
}

std::function<void()> AvatarSelection::MakeAvatarReward(int id) {
  int count = static_cast<int>(avatarBtns.size());
  // The reward holds a Ref instead of a bare this, and its own copy of the count, because it can
  // outlive the screen.
  vb::Ref<AvatarSelection> self(this);
  return [self, id, count] {
    GamePrefs::AvatarCounter(GamePrefs::AvatarCounter() + 1);
    bool all = GamePrefs::AvatarCounter() >= count;
    // Once the videos counted reach the number of buttons, the unlock-all offer is marked complete
    // too.
    if (all) GamePrefs::UnlockAvatar(2);
    GamePrefs::SetAvatar(id, 1);
    if (!self) {
      // With the screen gone, the choice is only stored; there is nothing to redraw.
      GamePrefs::PlayerAvatar(id);
      return;
    }
    if (all && self->unlockAll) self->unlockAll->gameObject()->SetActive(false);
    self->RefreshLocks();
    self->Choose(id);
  };
}

void AvatarSelection::Choose(int id) {
  GamePrefs::PlayerAvatar(id);
  for (size_t j = 0; j < avatarBtns.size(); ++j) {
    const auto& b = avatarBtns[j];
    if (!b) continue;
    bool chosen = static_cast<int>(j) == id;
    if (vb::GameObject* c0 = Child(b, 0))
      if (auto* img = c0->GetComponent<vb::Image>()) img->set_enabled(!chosen);
    if (auto* own = b->GetComponent<vb::Image>()) {
      vb::Color c = own->color;
      // The highlight is hidden through its alpha, so the button's own image stays enabled.
      c.a = chosen ? 1.0f : 0.0f;
      own->color = c;
    }
  }
  if (UIMenu::instance) UIMenu::instance->CurrentAvatar(id);
}

void AvatarSelection::RefreshLocks() {
  for (size_t j = 0; j < avatarBtns.size(); ++j)
    if (vb::GameObject* lock = Child(avatarBtns[j], 1)) lock->SetActive(GamePrefs::GetAvatar(static_cast<int>(j)) < 1);
}

// Takes two videos: the first moves the stored count from 0 to 1 and the label to "1/2", the
// second makes it 2, unlocks each avatar and hides the button. The count is stored, so the videos
// may be watched on different visits.
void AvatarSelection::UnlockAllAvatar() {
  vb::Ref<AvatarSelection> self(this);
  int count = static_cast<int>(avatarBtns.size());
  MyAdsManager::ShowRewarded("Get_Avatars", [self, count] {
    GamePrefs::UnlockAvatar(GamePrefs::UnlockAvatar() + 1);
    bool all = GamePrefs::UnlockAvatar() >= 2;
    if (all)
      for (int j = 0; j < count; ++j) GamePrefs::SetAvatar(j, 1);
    if (!self) return;
    self->SetUnlockAllLabel();
    if (all) {
      if (self->unlockAll) self->unlockAll->gameObject()->SetActive(false);
      self->RefreshLocks();
    }
  });
}

vb::Routine AvatarSelection::Confirm() {
  SetShown(panel, false);
  AdsManager::HideMRecAD();
  if (ZorbRemoteConfig::Inter_Avatar) AdsManager::ShowInterstitialAD("Inter_Avatar");
  if (GamePrefs::FirstTimeCheck() == 1) {
    BeginFirstRunLoading(2);
    // Real time, so a stopped time scale cannot hold up the first run.
    co_await vb::WaitForSecondsRealtime(5);
    EndFirstRunLoading();
    // The menu is looked up after the wait, since it may have gone in the meantime.
    if (UIMenu* menu = UIMenu::instance.get()) SetShown(menu->profile, true);
    AdsManager::ShowMRecAD("Profile_mrec");
  } else {
    ReturnToMenu();
  }
}
