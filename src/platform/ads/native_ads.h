// native_ads.h: the native-ads SDK: an ad placed in the 3D world, held by a
// NativeAdHolder component on the object with the ad's trigger volume.
//
//   auto* holder = go->AddComponent<vb::NativeAdHolder>();
//   holder->OnAdImpression += vb::Bind<&NativeAdExitHandler::HandleAdImpressionEvent>(this);
//   holder->ResetTriggerByColliderAdFetchCondition();   // may fetch again on the next trigger
//
// The holder fetches an ad the first time the player enters its volume and,
// after that, only once re-armed. What it does with a fetch is up to the
// installed NativeAdsSdk; the null SDK never shows an ad, so no impression
// is raised.
#pragma once

#include <string>

#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace vb {

struct NativeAdEventArgs {
  std::string placement;
};

class NativeAdHolder;

class NativeAdsSdk {
 public:
  virtual ~NativeAdsSdk() = default;
  static NativeAdsSdk& Current();
  static void SetCurrent(NativeAdsSdk* sdk);

  // A holder asks for an ad; the SDK raises the holder's impression later
  // (RaiseImpression) if it shows one. The holder may be destroyed by then:
  // keep a Ref.
  virtual void Fetch(NativeAdHolder* holder) = 0;
  virtual void ResetFetchCondition(NativeAdHolder* holder) = 0;
};

class NullNativeAdsSdk : public NativeAdsSdk {
 public:
  void Fetch(NativeAdHolder*) override {}
  void ResetFetchCondition(NativeAdHolder*) override {}
};

class NativeAdHolder : public MonoBehaviour {
 public:
  std::string placement = "native";
  // Raised with the holder as the sender.
  Event<Object*, NativeAdEventArgs> OnAdImpression;

  void ResetTriggerByColliderAdFetchCondition();
  bool fetchArmed() const { return armed_; }

  // Called by the SDK.
  void RaiseImpression();

  void OnTriggerEnter(Collider* other) override;

 private:
  bool armed_ = true;
};

}  // namespace vb
