// EnvPickUpRewarded.h: what the world's reward zones share: a trigger
// volume that fills a bar while the player stands in it and, when the bar is
// full, asks for a rewarded video that counts toward the zone's item.
//
//   auto* zone = go->AddComponent<CharacterEnvPickUpRewarded>();   // or WeaponEnvPickUpRewarded
//   zone->characterName = Character::Character6;
//   zone->fillBar = bar;  zone->progressText = text;  zone->Stats_txt = label;
//   go->AddComponent<vb::BoxCollider>()->isTrigger = true;          // entered by the "Player" tag
//   zone->onRewardGranted.AddListener([] { ... });
//
// Idle -> filling (in the zone) -> waiting for the video -> idle. Leaving
// empties the bar and clears the wait; every entry starts from empty. The bar
// moves with scaled time, so it stands still at time scale 0. Each earned
// video adds one to the item's stored count (shared with the selection
// screens); at or above the requirement the item is stored as unlocked,
// made current and shown on the player. A reward that comes back after the
// zone is gone still counts for the zone's item.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/collider.h"
#include "platform/engine/object.h"
#include "platform/ui/ui.h"
#include "shell/ItemStore.h"

class EnvPickUpRewarded : public vb::MonoBehaviour {
 public:
  vb::Ref<vb::Text> Stats_txt;
  int videosRequired = 3;
  int videosWatched = 0;
  vb::Ref<vb::Image> fillBar;
  vb::Ref<vb::Text> progressText;
  float fillDuration = 3;
  vb::UIEvent<> onFillStart;
  vb::UIEvent<> onFillInterrupted;
  vb::UIEvent<> onRewardGranted;

  void Start() override;
  void OnTriggerEnter(vb::Collider* other) override;
  void OnTriggerExit(vb::Collider* other) override;

  void OnRewardedAdCompleted();
  void ResetFallBck();

  bool playerIsInTrigger() const { return playerInTrigger; }
  bool adIsInProgress() const { return adInProgress; }
  bool isFilling() const { return fillRoutine.IsRunning(); }

  // The zone's item number, checked against the item list (0 when out of range).
  int ItemIndex() const;

 protected:
  // What differs between the character and the weapon zones.
  virtual int RawItem() const = 0;
  virtual int ItemCount() const = 0;
  virtual std::string ItemName() const = 0;
  virtual const char* Placement() const = 0;
  virtual const char* Kind() const = 0;
  virtual const ItemStore& Store() const = 0;
  virtual void ShowOnPlayer() const = 0;

  // Shows the display model of the zone's item only.
  void ShowOnly(const std::vector<vb::Ref<vb::GameObject>>& models) const;
  void RefreshProgress();
  void EmptyBar();

 private:
  vb::Routine FillRoutine();
  // The reward of a video asked for by a zone that is gone by now.
  static void CreditWithoutZone(const ItemStore& store, int item, int required);

  bool playerInTrigger = false;
  bool adInProgress = false;
  vb::Coroutine fillRoutine;
  mutable bool warnedIndex_ = false;
};
