/*
 * Turns standing in a trigger volume into progress on one item's stored video count. Entering
 * starts FillRoutine, which advances the bar each frame and asks for a rewarded video once it is
 * full. The reward callback counts the video in the ItemStore and, at the requirement, unlocks the
 * item and makes it current. The flags playerInTrigger and adInProgress link the trigger handlers,
 * the coroutine and the callback.
 */
#include "shell/EnvPickUpRewarded.h"

#include <algorithm>

#include "ads/MyAdsManager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "shell/EventManager.h"

namespace {
void Popup(const std::string& msg) {
  if (EventManager::ShowPopup) EventManager::ShowPopup(msg);
}
}  // namespace

// The warning is given once per zone, since this is called again on each refresh. The flag is
// mutable because the method is const.
int EnvPickUpRewarded::ItemIndex() const {
  const int raw = RawItem();
  if (raw >= 0 && raw < ItemCount()) return raw;
  if (!warnedIndex_) {
    warnedIndex_ = true;
    vb::Debug::LogWarning(std::string("[EnvRewardedTrigger] ") + Kind() + " " + std::to_string(raw) +
                          " is out of range; the zone uses " + Kind() + " 0");
  }
  return 0;
}

void EnvPickUpRewarded::ShowOnly(const std::vector<vb::Ref<vb::GameObject>>& models) const {
  for (auto& m : models)
    if (m) m->SetActive(false);
  // The index is valid for the item list, but models may be shorter, so it is checked again here.
  const auto i = static_cast<size_t>(ItemIndex());
  if (i < models.size() && models[i]) models[i]->SetActive(true);
}

void EnvPickUpRewarded::Start() {
  EmptyBar();
  RefreshProgress();
  if (Stats_txt) {
    // Our labels draw plain text, so the yellow is the label's colour.
    Stats_txt->text = ItemName();
    Stats_txt->color = {1, 0.92f, 0.016f, 1};
  }
}

void EnvPickUpRewarded::RefreshProgress() {
  videosWatched = Store().count(ItemIndex());
  if (progressText) progressText->text = std::to_string(videosWatched) + "/" + std::to_string(videosRequired);
  // Also fires from Start when the stored count already meets the requirement, so listeners hear
  // of a reward earned earlier.
  if (videosWatched >= videosRequired) onRewardGranted.Invoke();
}

void EnvPickUpRewarded::EmptyBar() {
  if (fillBar) fillBar->set_fillAmount(0);
}

void EnvPickUpRewarded::OnTriggerEnter(vb::Collider* other) {
  if (!other || !other->CompareTag("Player") || adInProgress) return;
  playerInTrigger = true;
  // A repeated entry replaces the running fill, so two routines never drive one bar.
  if (fillRoutine.IsRunning()) StopCoroutine(fillRoutine);
  fillRoutine = {};
  EmptyBar();
  onFillStart.Invoke();
  fillRoutine = StartCoroutine(FillRoutine());
}

void EnvPickUpRewarded::OnTriggerExit(vb::Collider* other) {
  if (!other || !other->CompareTag("Player")) return;
  playerInTrigger = false;
  adInProgress = false;
  if (fillRoutine.IsRunning()) StopCoroutine(fillRoutine);
  fillRoutine = {};
  EmptyBar();
  onFillInterrupted.Invoke();
}

vb::Routine EnvPickUpRewarded::FillRoutine() {
  if (fillBar) fillBar->set_fillAmount(0);
  float timer = 0;
  // The timer runs from 0 to 1, so a fillDuration of 3 adds a third per second. The floor of 0.01
  // keeps a zero duration from dividing by zero.
  const float speed = 1.0f / std::max(fillDuration, 0.01f);
  while (playerInTrigger && timer < 1) {
    timer += vb::Time::deltaTime() * speed;
    if (fillBar) fillBar->set_fillAmount(std::clamp(timer, 0.0f, 1.0f));
    co_await vb::NextFrame();
  }
  fillRoutine = {};
  if (!playerInTrigger) co_return;
  vb::Debug::Log("[EnvRewardedTrigger] Fill complete. Showing rewarded ad...");
  if (MyAdsManager::IsRewardedAdAvailable()) {
    adInProgress = true;
    // The reward may come back late; it counts for this zone's item either way.
    vb::Ref<EnvPickUpRewarded> self(this);
    // Copied now because the callback may run when the zone is gone and its virtual methods can't
    // be called. The store is held by address, so it must outlive the wait.
    const ItemStore* store = &Store();
    const int item = ItemIndex(), required = videosRequired;
    MyAdsManager::ShowRewarded(Placement(), [self, store, item, required] {
      if (self)
        self->OnRewardedAdCompleted();
      else
        CreditWithoutZone(*store, item, required);
    });
  } else {
    adInProgress = false;
    // With no video available the fill is not retried; it takes another entry to start one.
    EmptyBar();
  }
}

void EnvPickUpRewarded::OnRewardedAdCompleted() {
  adInProgress = false;
  const int item = ItemIndex();
  const ItemStore& store = Store();
  // The store is the truth: a selection screen may have counted a video since our last refresh.
  videosWatched = store.count(item) + 1;
  // Written before RefreshProgress, which reads the count back from the store. With 1 stored and 3
  // required, this video gives 2/3 and the next one unlocks.
  store.setCount(item, videosWatched);
  RefreshProgress();
  if (videosWatched < videosRequired) {
    Popup(ItemName() + " videos watched " + std::to_string(videosWatched) + "/" + std::to_string(videosRequired));
  } else {
    vb::Debug::Log("[EnvRewardedTrigger] Reward granted!");
    store.setUnlocked(item);
    RefreshProgress();
    onRewardGranted.Invoke();
    Popup(ItemName() + " Unlocked");
    store.setCurrent(item);
    ShowOnPlayer();
  }
  EmptyBar();
}

// Does the stored part only: the item may become unlocked, but it is not made current and no popup
// appears.
void EnvPickUpRewarded::CreditWithoutZone(const ItemStore& store, int item, int required) {
  const int count = store.count(item) + 1;
  store.setCount(item, count);
  if (count >= required) store.setUnlocked(item);
}

void EnvPickUpRewarded::ResetFallBck() {
  adInProgress = false;
  EmptyBar();
}
