// AdsRemote.h: the remote numbers the ad layer's own components read, as
// they reach it from the remote switches, which sit above this layer.
//
//   AdsRemote::gameplay_timer_ad = [] { return ZorbRemoteConfig::gameplay_timer_ad; };   // wired above
//   int32_t seconds = AdsRemote::GameplayTimerAd();   // 60 until wired
//
// Each reader is called afresh at every use, so a value fetched later takes
// effect at the next read. Unwired, a number keeps its built-in default.
#pragma once

#include <cstdint>
#include <functional>

class AdsRemote {
 public:
  static inline std::function<int32_t()> gameplay_timer_ad;
  static inline std::function<int32_t()> Rate_us_popup;

  static int32_t GameplayTimerAd() { return gameplay_timer_ad ? gameplay_timer_ad() : 60; }
  static int32_t RateUsPopupSeconds() { return Rate_us_popup ? Rate_us_popup() : 60; }
};
