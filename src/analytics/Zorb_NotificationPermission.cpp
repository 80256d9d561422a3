/*
 * Start reads the API level, stores the raised count and, when the earlier count calls for it,
 * moves on to the request. The request subscribes to the bridge before it asks, so the handler is
 * in place when the answer comes. The listening_ flag carries that subscription over to OnDestroy,
 * which removes it so that the bridge does not keep a binding to a destroyed object.
 */
#include "analytics/Zorb_NotificationPermission.h"

#include "ads/AdConstants.h"
#include "platform/device/android_bridge.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

using vb::Debug;

namespace {
const char* const kPermission = "android.permission.POST_NOTIFICATIONS";
const char* const kCountKey = "PremissionCount";
}  // namespace

int32_t Zorb_NotificationPermission::PremissionCount() { return vb::PlayerPrefs::GetInt(kCountKey, 0); }

void Zorb_NotificationPermission::SetPremissionCount(int32_t count) { vb::PlayerPrefs::SetInt(kCountKey, count); }

int32_t Zorb_NotificationPermission::AndroidVersion() {
  const auto level = vb::AndroidBridge::Current().ApiLevel();
  return level ? *level : -1;
}

void Zorb_NotificationPermission::Start() {
  const int32_t api = AndroidVersion();
  if (api < 0) {
    Debug::Log("Notification permission: no Android bridge; nothing to ask.");
    return;
  }
  if (api <= 32) return;
  const int32_t n = PremissionCount();
  // Counting stops at the top of the range rather than wrapping to a negative count.
  SetPremissionCount(n < INT32_MAX ? n + 1 : n);
  // The test uses the count from before this start: 0 asks, 1 to 4 stay quiet and 5 asks again.
  if (n != 0 && n % 5 != 0) return;
  RequestNotificationPermission();
}

void Zorb_NotificationPermission::RequestNotificationPermission() {
  vb::AndroidBridge& android = vb::AndroidBridge::Current();
  if (android.CheckSelfPermission(kPermission) == 0) return;
  AdConstants::IsAdWasShowing = true;
  // One subscription matches the one removal in OnDestroy, however often a request is made.
  if (!listening_) {
    android.PermissionAnswered += vb::Bind<&Zorb_NotificationPermission::OnPermissionAnswered>(this);
    listening_ = true;
  }
  android.RequestPermissions({kPermission}, 0);
}

void Zorb_NotificationPermission::OnPermissionAnswered(std::string permission, bool granted) {
  if (permission != kPermission) return;
  Debug::Log(std::string("Notification permission ") + (granted ? "granted" : "denied"));
}

void Zorb_NotificationPermission::OnDestroy() {
  if (listening_) vb::AndroidBridge::Current().PermissionAnswered -= vb::Bind<&Zorb_NotificationPermission::OnPermissionAnswered>(this);
  listening_ = false;
}
