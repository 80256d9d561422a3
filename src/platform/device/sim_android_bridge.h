// sim_android_bridge.h: the Android bridge simulated: the API level is the
// device's (SystemInfo::androidApiLevel, from the scenario's device), and
// the user's answer to a permission request is the scenario's "permission".
//
//   vb::PermissionSimSettings s;  s.answer = vb::PermissionSimSettings::Answer::Denied;
//   vb::SimAndroidBridge android(s);       // AndroidBridge::Current() while it lives
//
// An API level of 0 is not Android: no level. A request opens the system
// dialog, drawn as /SimDialogs/permission ("allow", "dontAllow"), which
// pauses the app as it does on a phone (Engine::CoverApp, in a later
// frame); it is answered with the scenario's answer after `latency` seconds
// of real time, or in the frame after a tap on its buttons, one
// PermissionAnswered per permission, and the app resumes in the frame
// after. A granted permission then checks as granted (0). "never" is a user
// who leaves the system dialog up: no answer comes unless a button is
// tapped, and the app stays paused meanwhile. With a `memoryFile` the answers are kept there across runs, as the
// phone keeps them: a permission granted in an earlier run checks as granted
// from the start. An unreadable or malformed file is a warning and remembers
// nothing. Traced as piece "permission".
#pragma once

#include <cstdint>
#include <map>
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
  // Where the answers are remembered (JSON: permission -> "granted" | "denied"); empty: nowhere.
  std::string memoryFile;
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
  // System dialogs up: from the request to its answer.
  int dialogsOpen() const { return static_cast<int>(pending_.size()); }

 private:
  struct Pending {
    int id;
    std::vector<std::string> permissions;
    uint64_t due;  // the scenario's answer, queued
  };
  void Remember(const std::string& permission, bool granted);
  void DrawDialog();
  void Answer(int id, bool granted);

  PermissionSimSettings settings_;
  TracePiece trace_{"permission"};
  std::set<std::string> granted_;
  std::map<std::string, bool> remembered_;
  std::vector<Pending> pending_;
  int nextRequest_ = 1;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace vb
