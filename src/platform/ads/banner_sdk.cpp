/*
 * Holds the process-wide banner SDK pointer and answers with one static null SDK while none is
 * installed.
 */
#include "platform/ads/banner_sdk.h"

namespace vb {

namespace {
BannerSdk* current = nullptr;
}

BannerSdk& BannerSdk::Current() {
  static NullBannerSdk none;
  return current ? *current : none;
}

void BannerSdk::SetCurrent(BannerSdk* sdk) { current = sdk; }

}  // namespace vb
