// sim_android_bridge.h: the Android bridge simulated: the API level is the
// device's (SystemInfo::androidApiLevel, from the scenario's device), and
// the user's answer to a permission request is the scenario's "permission".
//
//   vb::PermissionSimSettings s;  s.answer = vb::PermissionSimSettings::Answer::Denied;
//   vb::SimAndroidBridge android(s);       // AndroidBridge::Current() while it lives
//
// An API level of 0 is not Android: no level. A request is answered after
// `latency` seconds of real time in a later frame, one PermissionAnswered per
// permission; a granted permission then checks as granted (0). "never" is a
// user who leaves the system dialog up: no answer comes. Traced as piece
// "permission".
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/device/android_bridge.h"
#include "platform/engine/trace.h"

namespace vb {

struct PermissionSimSettings {
  enum class Answer { Granted, Denied, Never };
  Answer answer = Answer::Granted;
  double latency = 1.0;
};
// "granted", "denied", "never".
bool ParsePermissionAnswer(const std::string& text, PermissionSimSettings::Answer& out);
const char* ToString(PermissionSimSettings::Answer answer);

class SimAndroidBridge : public AndroidBridge {
 public:
  explicit SimAndroidBridge(PermissionSimSettings settings = {});
  ~SimAndroidBridge() override;
  SimAndroidBridge(const SimAndroidBridge&) = delete;
  SimAndroidBridge& operator=(const SimAndroidBridge&) = delete;

  std::optional<int> ApiLevel() override;
  int CheckSelfPermission(const std::string& permission) override;
  void RequestPermissions(const std::vector<std::string>& permissions, int requestCode) override;

 private:
  PermissionSimSettings settings_;
  TracePiece trace_{"permission"};
  std::set<std::string> granted_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace vb
