// PluginCallbacksTest.h: the game's answers to the ad controller's
// announcements: it logs the missing and skipped rewards, opens the rate
// dialog when the controller's rate prompt asks for it, and reads one
// number from each remote fetch.
//
//   auto* cb = go->AddComponent<PluginCallbacksTest>();   // the first one lives, later ones destroy themselves
//   cb->dummyRemoteKey = "gameplay_timer_ad";
//
// It subscribes while enabled. The rate dialog is the resource of
// RateDialogResources for the screen's orientation; one dialog at a time,
// and none when the resource is missing.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/object.h"
#include "platform/services/remote_config.h"

class PluginCallbacksTest : public vb::MonoBehaviour {
 public:
  static inline vb::Ref<PluginCallbacksTest> instance;
  // The same, logging an error when there is none.
  static PluginCallbacksTest* Instance();

  std::string dummyRemoteKey;
  int32_t dummyDefaultRemoteValue = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void promptReviewDialog();
  void NoRewardedVideo();
  void CancelRewardedAd();
  void EarnedReward();
  void OnRemoteDataFetched(std::map<std::string, vb::ConfigValue> keyValues);

 private:
  bool subscribed_ = false;
};
