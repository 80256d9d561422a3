#include "platform/device/sim_android_bridge.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/sim_events.h"

namespace vb {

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

SimAndroidBridge::SimAndroidBridge(PermissionSimSettings settings) : settings_(std::move(settings)) {
  AndroidBridge::SetCurrent(this);
  if (settings_.memoryFile.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(settings_.memoryFile, ec)) return;
  std::ifstream in(settings_.memoryFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (!in || !doc.is_object()) {
    Debug::LogWarning("Permissions: " + settings_.memoryFile + " is not a JSON object; no answer is remembered");
    return;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.value() != "granted" && it.value() != "denied") continue;
    remembered_[it.key()] = it.value() == "granted";
    if (it.value() == "granted") granted_.insert(it.key());
  }
}

void SimAndroidBridge::Remember(const std::string& permission, bool granted) {
  if (settings_.memoryFile.empty()) return;
  remembered_[permission] = granted;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [p, g] : remembered_) doc[p] = g ? "granted" : "denied";
  // Written whole beside the file, then moved over it: a kill leaves the old answers or the new.
  const std::string tmp = settings_.memoryFile + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << doc.dump() << "\n";
    if (!out.flush()) {
      Debug::LogWarning("Permissions: cannot write " + tmp + "; the answer is kept for this run only");
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, settings_.memoryFile, ec);
  if (ec) Debug::LogWarning("Permissions: cannot write " + settings_.memoryFile + ": " + ec.message());
}

SimAndroidBridge::~SimAndroidBridge() {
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
  // The system dialog is another activity: the app pauses under it.
  ++dialogsOpen_;
  SimEvents::Post(0, [] {
    if (Engine* e = Engine::Current()) e->CoverApp();
  }, life_);
  if (settings_.answer == PermissionSimSettings::Answer::Never) return;
  const bool granted = settings_.answer == PermissionSimSettings::Answer::Granted;
  SimEvents::Post(settings_.latency, [this, permissions, granted] {
    --dialogsOpen_;
    for (const std::string& p : permissions) {
      if (granted) granted_.insert(p);
      else granted_.erase(p);
      Remember(p, granted);
      trace_.Event("PermissionAnswered", {{"permission", p}, {"granted", granted}});
      PermissionAnswered(p, granted);
    }
    SimEvents::Post(0, [] {
      if (Engine* e = Engine::Current()) e->UncoverApp();
    }, life_);
  }, life_);
}

}  // namespace vb
