/*
 * Plays native ads from a script: a fetch with a holder picks a settings entry by running count
 * and may queue a delayed impression for that holder.
 */
#include "platform/ads/sim_native_ads.h"

#include <algorithm>

#include "platform/engine/sim_events.h"

namespace vb {

SimNativeAds::SimNativeAds(NativeAdsSimSettings settings) : settings_(std::move(settings)) {
  NativeAdsSdk::SetCurrent(this);
}

SimNativeAds::~SimNativeAds() {
  // If another instance has since become current, it stays registered.
  if (&NativeAdsSdk::Current() == this) NativeAdsSdk::SetCurrent(nullptr);
}

void SimNativeAds::Fetch(NativeAdHolder* holder) {
  const std::string placement = holder ? holder->placement : "";
  trace_.Call("Fetch", {{"placement", placement}});
  if (!holder) return;
  NativeAdsSimSettings::Fetch f;
  // The last entry repeats: with two entries, three fetches use 0, 1, 1.
  if (!settings_.fetches.empty()) f = settings_.fetches[std::min<uint64_t>(fetches_, settings_.fetches.size() - 1)];
  ++fetches_;
  // A fetch without an impression has still advanced the script.
  if (!f.impression) return;
  Ref<NativeAdHolder> ref(holder);
  SimEvents::Post(f.after, [this, ref] {
    if (!ref) return;
    trace_.Event("Impression", {{"placement", ref->placement}});
    ref->RaiseImpression();
  }, life_);
}

void SimNativeAds::ResetFetchCondition(NativeAdHolder* holder) {
  trace_.Call("ResetTriggerByColliderAdFetchCondition", {{"placement", holder ? holder->placement : ""}});
}

}  // namespace vb
