// NativeAdExitHandler.h: re-arms a native ad placed in the world some time
// after the player has walked out of its trigger volume, so the holder may
// fetch a fresh ad when the player next comes in.
//
//   GameObject* go = ...;                                  // with a trigger BoxCollider
//   go->AddComponent<vb::NativeAdHolder>();
//   go->AddComponent<NativeAdExitHandler>();               // takes the holder of its object
//
// Every exit of an object tagged "Player" starts its own re-arm: 15 s of
// game time later the holder's fetch condition is reset. Impressions are
// logged.
#pragma once

#include "platform/ads/native_ads.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class NativeAdExitHandler : public vb::MonoBehaviour {
 public:
  static constexpr float kResetDelay = 15;

  vb::Ref<vb::NativeAdHolder> nativeAdHolder;

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerExit(vb::Collider* other) override;

  void HandleAdImpressionEvent(vb::Object* sender, vb::NativeAdEventArgs args);
  vb::Routine ResetImmersiveAd();

 private:
  bool subscribed_ = false;
};
