// AdsRemoteConfig.h: the remote values the ad controller reads. Remote
// configuration lives in the analytics layer above the ads; it keeps these
// members under its own names (ZorbRemoteConfig aliases them), so a fetch
// writes them and the ad layer reads them without including analytics.
//
//   if (!AdsRemoteConfig::Use_AppOpen_Ad) return;
//   static inline int32_t& adDelayTime_sdk = AdsRemoteConfig::adDelayTime_sdk;  // in ZorbRemoteConfig
#pragma once

#include <cstdint>

class AdsRemoteConfig {
 public:
  static inline bool Use_AppOpen_Ad = true;
  // Seconds between full-screen ads.
  static inline int32_t adDelayTime_sdk = 10;
};
