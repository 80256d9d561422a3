// android_bridge.h: the few Android calls the game makes through the
// engine's Java bridge: the API level, a runtime permission's state, asking
// for it, and the user's answer, which comes later.
//
//   vb::AndroidBridge& android = vb::AndroidBridge::Current();
//   if (auto api = android.ApiLevel(); api && *api > 32) ...
//   if (android.CheckSelfPermission("android.permission.POST_NOTIFICATIONS") != 0)
//     android.RequestPermissions({"android.permission.POST_NOTIFICATIONS"}, 0);
//   android.PermissionAnswered += ...;   // (permission, granted), on the main thread
//
// Off Android there is no bridge: the null one has no API level, reports
// every permission as not granted and never answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/event.h"

namespace vb {

class AndroidBridge {
 public:
  virtual ~AndroidBridge() = default;

  // The installed bridge, else the null one. SetCurrent(nullptr) restores it.
  static AndroidBridge& Current();
  static void SetCurrent(AndroidBridge* bridge);

  // android.os.Build$VERSION.SDK_INT; none without a bridge.
  virtual std::optional<int> ApiLevel() = 0;
  // ActivityCompat.checkSelfPermission: 0 means granted.
  virtual int CheckSelfPermission(const std::string& permission) = 0;
  // ActivityCompat.requestPermissions: shows the system dialog.
  virtual void RequestPermissions(const std::vector<std::string>& permissions, int requestCode) = 0;

  Event<std::string, bool> PermissionAnswered;
};

class NullAndroidBridge : public AndroidBridge {
 public:
  std::optional<int> ApiLevel() override { return std::nullopt; }
  int CheckSelfPermission(const std::string&) override { return -1; }
  void RequestPermissions(const std::vector<std::string>&, int) override {}
};

}  // namespace vb
