/*
 * Connects a holder's trigger volume to the installed native-ads SDK: a player entering an armed
 * holder disarms it and asks for one fetch.
 */
#include "platform/ads/native_ads.h"

#include "platform/engine/collider.h"

namespace vb {

namespace {
NativeAdsSdk* current = nullptr;
}

NativeAdsSdk& NativeAdsSdk::Current() {
  static NullNativeAdsSdk none;
  return current ? *current : none;
}

void NativeAdsSdk::SetCurrent(NativeAdsSdk* sdk) { current = sdk; }

void NativeAdHolder::ResetTriggerByColliderAdFetchCondition() {
  armed_ = true;
  NativeAdsSdk::Current().ResetFetchCondition(this);
}

void NativeAdHolder::RaiseImpression() {
  if (OnAdImpression) OnAdImpression(this, NativeAdEventArgs{placement});
}

void NativeAdHolder::OnTriggerEnter(Collider* other) {
  if (!armed_ || !other || !other->gameObject()->CompareTag("Player")) return;
  // Disarmed before the fetch, so a re-arm made from inside Fetch is not overwritten.
  armed_ = false;
  NativeAdsSdk::Current().Fetch(this);
}

}  // namespace vb
