// ZorbRemoteConfig.h: the switches and numbers that remote configuration may
// override: one switch per interstitial placement of the screens (named
// after the placement), the app-open switch, three ad timings and the
// devices that get full logging. Each member's remote key is its own name.
//
//   if (ZorbRemoteConfig::Inter_Setting) MyAdsManager::ShowInterstitial("Inter_Setting");
//   ZorbRemoteConfig::FetchRemoteVariables();   // after each activated fetch
//
// Every run starts from the defaults below; nothing is stored. A fetch that
// lacks a key, or whose value for it does not read, leaves that member as it
// was. Readers read the members when they act; nothing is pushed to them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ads/AdsRemoteConfig.h"

class ZorbRemoteConfig {
 public:
  // The ad layer reads these two; they live there.
  static inline bool& Use_AppOpen_Ad = AdsRemoteConfig::Use_AppOpen_Ad;
  static inline int32_t Rate_us_popup = 60;
  static inline int32_t& adDelayTime_sdk = AdsRemoteConfig::adDelayTime_sdk;
  static inline int32_t gameplay_timer_ad = 60;
  static inline bool Inter_Privacy_Ok = false;
  static inline bool Inter_Avatar = false;
  static inline bool Inter_User_profile = false;
  static inline bool Inter_Play_btn = false;
  static inline bool Inter_Play_Pnl_cls = false;
  static inline bool Inter_Build_Pnl_cls = false;
  static inline bool Inter_Build_Cmplt = false;
  static inline bool Inter_Build_clk = false;
  static inline bool Inter_Inventory_Pnl_Cls = false;
  static inline bool Inter_Coins_Pnl_cls = false;
  static inline bool Inter_Setting = false;
  static inline bool Inter_House_Formats = false;
  static inline bool Inter_Weapons_Select_pnl = false;
  static inline std::vector<std::string> deviceIds;
  static inline bool Inter_Char_Select_pnl = false;
  static inline bool Inter_Char_Select_screen = false;
  static inline bool Inter_House_Cmplt = false;

  // Reads every key once, in a fixed order, then sets the log filter.
  static void FetchRemoteVariables();

 private:
  // Full logging when this device is listed in deviceIds, else warnings only.
  static void SetLogStatus();
};
