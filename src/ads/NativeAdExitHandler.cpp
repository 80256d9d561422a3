/*
 * Waits for a "Player" collider to leave the trigger, then resets the ad holder's fetch condition
 * after a delay. Awake finds the holder and subscribes to its impressions, and OnDestroy undoes
 * that subscription.
 */
#include "ads/NativeAdExitHandler.h"

#include "platform/engine/collider.h"
#include "platform/engine/event.h"
#include "platform/engine/log.h"

using vb::Debug;

void NativeAdExitHandler::Awake() {
  nativeAdHolder = GetComponent<vb::NativeAdHolder>();
  if (!nativeAdHolder) {
    Debug::LogWarning("NativeAdExitHandler: no native ad holder on " + gameObject()->name());
    return;
  }
  nativeAdHolder->OnAdImpression += vb::Bind<&NativeAdExitHandler::HandleAdImpressionEvent>(this);
  subscribed_ = true;
}

void NativeAdExitHandler::OnDestroy() {
  if (subscribed_ && nativeAdHolder)
    nativeAdHolder->OnAdImpression -= vb::Bind<&NativeAdExitHandler::HandleAdImpressionEvent>(this);
  subscribed_ = false;
}

void NativeAdExitHandler::HandleAdImpressionEvent(vb::Object*, vb::NativeAdEventArgs) {
  Debug::Log("Ad impression event received!");
}

void NativeAdExitHandler::OnTriggerExit(vb::Collider* other) {
  if (!other || !other->CompareTag("Player")) return;
  // Nothing cancels an earlier wait, so two exits 5 s apart give two resets, also 5 s apart.
  StartCoroutine(ResetImmersiveAd());
}

vb::Routine NativeAdExitHandler::ResetImmersiveAd() {
  co_await vb::WaitForSeconds(kResetDelay);
  Debug::Log("ResetTriggerByColliderAdFetchCondition");
  // Without a holder the exit still waits and logs; only the reset is skipped.
  if (nativeAdHolder) nativeAdHolder->ResetTriggerByColliderAdFetchCondition();
}
