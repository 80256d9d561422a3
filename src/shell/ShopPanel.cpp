/*
 * Runs the unlock-by-video logic of the shop screens. A button copies its item's count and status
 * from the store, offers a rewarded video and passes presses to its screen's Select, where
 * SelectAmong can repaint the whole row. The closure from MakeReward raises the stored count,
 * unlocks and chooses the item once the requirement is met, then refreshes the button if it still
 * exists. The store holds the real progress; the button's fields are only a mirror.
 */
#include "shell/ShopPanel.h"

#include <string>

#include "ads/AdsManager.h"
#include "ads/MyAdsManager.h"

namespace {
std::string Progress(int watched, int required) { return std::to_string(watched) + "/" + std::to_string(required); }
}  // namespace

// The index is checked before anything is touched, so a false result means no face, current choice
// or back control has changed.
bool ShopPanel::SelectAmong(const std::vector<ShopButton*>& buttons, int index, int& current) {
  if (index < 0 || index >= static_cast<int>(buttons.size())) return false;
  for (size_t i = 0; i < buttons.size(); ++i) {
    ShopButton* b = buttons[i];
    if (!b) continue;
    std::shared_ptr<vb::Sprite> face = lockedSprite;
    if (b->IsUnlocked()) {
      if (static_cast<int>(i) == index) {
        face = highlihgtedSprite;
        current = index;
      } else {
        face = unlockedSprite;
      }
    }
    b->SetFace(face);
  }
  ShopButton* chosen = buttons[static_cast<size_t>(index)];
  // The loop gave a locked choice the locked face; this paints over it without moving current.
  if (chosen) chosen->SetFace(highlihgtedSprite);
  if (back) back->gameObject()->SetActive(chosen && chosen->IsUnlocked());
  return true;
}

void ShopButton::Awake() {
  mainImg = GetComponent<vb::Image>();
  UpdateRewardedCounter();
}

// Each opening resets the face to locked or unlocked, dropping an earlier highlight until the
// screen selects again.
void ShopButton::OnEnable() {
  UpdateRewardedCounter();
  UnlockedFace();
}

void ShopButton::Start() {
  UnlockedFace();
  if (watchVideo) watchVideo->onClick.AddListener([this] { MyAdsManager::ShowRewarded(Placement(), MakeReward()); });
  if (select)
    select->onClick.AddListener([this] {
      if (ShopPanel* screen = Screen()) screen->Select(Item());
    });
}

void ShopButton::UnlockedFace() {
  if (ShopPanel* screen = Screen())
    SetFace(Store().status(Item()) >= 1 ? screen->unlockedSprite : screen->lockedSprite);
}

void ShopButton::SetFace(const std::shared_ptr<vb::Sprite>& face) {
  if (mainImg) mainImg->sprite = face;
}

void ShopButton::UpdateRewardedCounter() {
  const int id = Item();
  rewardedWatchedCount = Store().count(id);
  if (rewardedText) rewardedText->text = Progress(rewardedWatchedCount, totalRewardCount);
  if (Store().status(id) >= 1) {
    // Once set, this flag is never cleared, so the button stays unlocked for its lifetime.
    unlocked = true;
    if (watchVideo) watchVideo->gameObject()->SetActive(false);
    if (ShopPanel* screen = Screen()) SetFace(screen->unlockedSprite);
  }
}

std::function<void()> ShopButton::MakeReward() {
  // The closure may outlive the button, so it copies the plain values and tests this Ref before
  // touching the button.
  vb::Ref<ShopButton> self(this);
  const int id = Item();
  const int required = totalRewardCount;
  const ItemStore* store = &Store();
  const Interstitial ownedAgain = OwnedAgain();
  return [self, id, required, store, ownedAgain] {
    // From the store, not the mirror: a pickup may have added since the button last looked.
    int watched = store->count(id) + 1;
    store->setCount(id, watched);
    if (self) {
      self->rewardedWatchedCount = watched;
      if (self->rewardedText) self->rewardedText->text = Progress(watched, required);
    }
    // With 5 required and 4 stored, this video makes 5 and unlocks the item; a further one makes 6
    // and finds it already owned.
    if (watched >= required) {
      // Ownership has to be read before setUnlocked, after which the store would report a first
      // unlock as owned too.
      bool already = self ? self->unlocked : store->status(id) >= 1;
      if (const char* inter = ownedAgain ? ownedAgain() : nullptr; already && inter) AdsManager::ShowInterstitialAD(inter);
      store->setUnlocked(id);
      store->setCurrent(id);
    }
    if (!self) return;
    self->UpdateRewardedCounter();
    // Selecting comes last because SelectAmong tests the unlocked flag, which
    // UpdateRewardedCounter has just brought up to date.
    if (ShopPanel* screen = self->Screen()) screen->Select(id);
  };
}
