// Zorb_NotificationPermission.h: asks for Android's notification permission
// on Android 13 and later (API level above 32) at the first start and then
// at every fifth, counting starts in the stored setting "PremissionCount".
//
//   persistent->AddComponent<Zorb_NotificationPermission>();   // decides on its first frame
//   int starts = Zorb_NotificationPermission::PremissionCount();
//
// Off Android (no bridge) nothing is counted or asked. The user's answer
// comes later through the bridge and is only logged.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/object.h"

class Zorb_NotificationPermission : public vb::MonoBehaviour {
 public:
  static int32_t PremissionCount();
  static void SetPremissionCount(int32_t count);

  void Start() override;
  void OnDestroy() override;

 private:
  // The API level; -1 without a bridge.
  int32_t AndroidVersion();
  void RequestNotificationPermission();
  void OnPermissionAnswered(std::string permission, bool granted);
  bool listening_ = false;
};
