/*
 * Copies remote values into the static switches and numbers, then sets the log filter to suit this
 * device. Each read passes the member's present value as the default, so a missing or unreadable
 * key changes nothing. The member's type selects how FetchValue reads the text, so changing a type
 * changes the parsing too.
 */
#include "analytics/ZorbRemoteConfig.h"

#include "analytics/ZorbAnalysisManager.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"

using vb::Debug;

void ZorbRemoteConfig::FetchRemoteVariables() {
  // Use_AppOpen_Ad and adDelayTime_sdk are references, so assigning them updates AdsRemoteConfig
  // directly.
  Use_AppOpen_Ad = ZorbAnalysisManager::FetchValue("Use_AppOpen_Ad", Use_AppOpen_Ad);
  Rate_us_popup = ZorbAnalysisManager::FetchValue("Rate_us_popup", Rate_us_popup);
  adDelayTime_sdk = ZorbAnalysisManager::FetchValue("adDelayTime_sdk", adDelayTime_sdk);
  gameplay_timer_ad = ZorbAnalysisManager::FetchValue("gameplay_timer_ad", gameplay_timer_ad);
  deviceIds = ZorbAnalysisManager::FetchValue("deviceIds", deviceIds);
  Inter_Privacy_Ok = ZorbAnalysisManager::FetchValue("Inter_Privacy_Ok", Inter_Privacy_Ok);
  Inter_Avatar = ZorbAnalysisManager::FetchValue("Inter_Avatar", Inter_Avatar);
  Inter_User_profile = ZorbAnalysisManager::FetchValue("Inter_User_profile", Inter_User_profile);
  Inter_Play_btn = ZorbAnalysisManager::FetchValue("Inter_Play_btn", Inter_Play_btn);
  Inter_Play_Pnl_cls = ZorbAnalysisManager::FetchValue("Inter_Play_Pnl_cls", Inter_Play_Pnl_cls);
  Inter_Build_Pnl_cls = ZorbAnalysisManager::FetchValue("Inter_Build_Pnl_cls", Inter_Build_Pnl_cls);
  Inter_Build_Cmplt = ZorbAnalysisManager::FetchValue("Inter_Build_Cmplt", Inter_Build_Cmplt);
  Inter_Build_clk = ZorbAnalysisManager::FetchValue("Inter_Build_clk", Inter_Build_clk);
  Inter_Inventory_Pnl_Cls = ZorbAnalysisManager::FetchValue("Inter_Inventory_Pnl_Cls", Inter_Inventory_Pnl_Cls);
  Inter_Coins_Pnl_cls = ZorbAnalysisManager::FetchValue("Inter_Coins_Pnl_cls", Inter_Coins_Pnl_cls);
  Inter_Setting = ZorbAnalysisManager::FetchValue("Inter_Setting", Inter_Setting);
  Inter_House_Formats = ZorbAnalysisManager::FetchValue("Inter_House_Formats", Inter_House_Formats);
  Inter_Weapons_Select_pnl = ZorbAnalysisManager::FetchValue("Inter_Weapons_Select_pnl", Inter_Weapons_Select_pnl);
  Inter_Char_Select_pnl = ZorbAnalysisManager::FetchValue("Inter_Char_Select_pnl", Inter_Char_Select_pnl);
  Inter_Char_Select_screen = ZorbAnalysisManager::FetchValue("Inter_Char_Select_screen", Inter_Char_Select_screen);
  Inter_House_Cmplt = ZorbAnalysisManager::FetchValue("Inter_House_Cmplt", Inter_House_Cmplt);
  // Must follow the read of deviceIds, or the filter would be set from the previous list.
  SetLogStatus();
}

// Decided anew at each call: a device dropped from the list goes back to warnings only.
void ZorbRemoteConfig::SetLogStatus() {
  const std::string id = vb::SystemInfo::deviceUniqueIdentifier();
  bool found = false;
  // An empty identifier (a device that gives none) never matches, or an empty
  // entry would open full logging on every such device.
  for (const std::string& entry : deviceIds)
    if (!id.empty() && entry == id) found = true;
  if (found) {
    // Opened before logging, since an earlier call may have left the filter at warnings and would
    // hide the line.
    Debug::SetFilter(vb::LogLevel::Info);
    Debug::Log("Id Found Enabling All logs.");
  } else {
    // Logged before the filter is raised, for the same reason.
    Debug::Log("Id not Found Disable All logs.");
    Debug::SetFilter(vb::LogLevel::Warning);
  }
}
