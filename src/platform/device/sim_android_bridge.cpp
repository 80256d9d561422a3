/*
 * Installs itself as the current bridge and plays the user's part in permission requests. A
 * request posts a delayed event, which records any grant and then raises the answer, and later
 * checks read that record. Each call is traced along with its result or arguments.
 */
#include "platform/device/sim_android_bridge.h"

#include "platform/device/device.h"
#include "platform/engine/sim_events.h"

namespace vb {

// Unknown text returns false and leaves the output untouched. Matching is exact, so "Granted" is
// not accepted.
bool ParsePermissionAnswer(const std::string& text, PermissionSimSettings::Answer& out) {
  using A = PermissionSimSettings::Answer;
  for (A a : {A::Granted, A::Denied, A::Never})
    if (text == ToString(a)) return out = a, true;
  return false;
}

const char* ToString(PermissionSimSettings::Answer answer) {
  switch (answer) {
    case PermissionSimSettings::Answer::Granted: return "granted";
    case PermissionSimSettings::Answer::Denied: return "denied";
    case PermissionSimSettings::Answer::Never: return "never";
  }
  return "never";
}

SimAndroidBridge::SimAndroidBridge(PermissionSimSettings settings) : settings_(settings) {
  AndroidBridge::SetCurrent(this);
}

SimAndroidBridge::~SimAndroidBridge() {
  // Uninstalls only if still current, so a bridge installed later stays in place.
  if (&AndroidBridge::Current() == this) AndroidBridge::SetCurrent(nullptr);
}

std::optional<int> SimAndroidBridge::ApiLevel() {
  const int level = SystemInfo::androidApiLevel();
  trace_.Call("ApiLevel", {{"answer", level > 0 ? TraceArgs(level) : TraceArgs(nullptr)}});
  if (level <= 0) return std::nullopt;
  return level;
}

int SimAndroidBridge::CheckSelfPermission(const std::string& permission) {
  const int answer = granted_.count(permission) ? 0 : -1;
  trace_.Call("CheckSelfPermission", {{"permission", permission}, {"answer", answer}});
  return answer;
}

void SimAndroidBridge::RequestPermissions(const std::vector<std::string>& permissions, int requestCode) {
  trace_.Call("RequestPermissions", {{"permissions", permissions}, {"requestCode", requestCode}});
  // The request is already traced here, but no event is posted.
  if (settings_.answer == PermissionSimSettings::Answer::Never) return;
  const bool granted = settings_.answer == PermissionSimSettings::Answer::Granted;
  // The list is captured by copy because the caller's vector may be gone when the event runs.
  SimEvents::Post(settings_.latency, [this, permissions, granted] {
    for (const std::string& p : permissions) {
      // Recorded before the event is raised, so a handler that checks this permission at once gets
      // 0.
      if (granted) granted_.insert(p);
      trace_.Event("PermissionAnswered", {{"permission", p}, {"granted", granted}});
      PermissionAnswered(p, granted);
    }
  }, life_);
}

}  // namespace vb
