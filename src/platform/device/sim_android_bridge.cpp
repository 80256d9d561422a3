/*
 * Plays the Android side of permission requests. A request is queued in pending_, covers the app
 * and draws one shared dialog; a timed event or a button tap then leads to Answer, which updates
 * the granted set, saves the answer, raises PermissionAnswered and uncovers the app. Requests are
 * matched by id, so an answer for one already settled does nothing.
 */
#include "platform/device/sim_android_bridge.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/sim_events.h"
#include "platform/ui/sim_overlay.h"

namespace vb {

namespace {
constexpr const char* kDialog = "/SimDialogs/permission";
}  // namespace

bool ParsePermissionAnswer(const std::string& text, PermissionSimSettings::Answer& out) {
  using A = PermissionSimSettings::Answer;
  // Compares against ToString, so parsing and printing share one spelling. On unknown text out
  // keeps its old value.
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
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so ends in the warning below.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (!in || !doc.is_object()) {
    Debug::LogWarning("Permissions: " + settings_.memoryFile + " is not a JSON object; no answer is remembered");
    return;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    // Entries with other values are skipped. A "denied" is remembered but not added to granted_,
    // so it checks as -1, just like a permission never asked for.
    if (it.value() != "granted" && it.value() != "denied") continue;
    remembered_[it.key()] = it.value() == "granted";
    if (it.value() == "granted") granted_.insert(it.key());
  }
}

void SimAndroidBridge::Remember(const std::string& permission, bool granted) {
  if (settings_.memoryFile.empty()) return;
  remembered_[permission] = granted;
  // The whole map is written each time, so answers from earlier runs stay in the file beside the
  // new one.
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [p, g] : remembered_) doc[p] = g ? "granted" : "denied";
  // Written whole beside the file, then moved over it: a kill leaves the old answers or the new.
  const std::string tmp = settings_.memoryFile + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << doc.dump() << "\n";
    // Buffered output may fail only when flushed, so this is checked before the old file is
    // replaced. The enclosing block closes the stream ahead of the rename.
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
  // Another bridge may have been installed since; that one is left in place.
  if (&AndroidBridge::Current() == this) AndroidBridge::SetCurrent(nullptr);
  if (!pending_.empty()) SimOverlay::Remove(kDialog);
}

std::optional<int> SimAndroidBridge::ApiLevel() {
  const int level = SystemInfo::androidApiLevel();
  trace_.Call("ApiLevel", {{"answer", level > 0 ? TraceArgs(level) : TraceArgs(nullptr)}});
  if (level <= 0) return std::nullopt;
  return level;
}

int SimAndroidBridge::CheckSelfPermission(const std::string& permission) {
  // The same values as Android's PERMISSION_GRANTED (0) and PERMISSION_DENIED (-1).
  const int answer = granted_.count(permission) ? 0 : -1;
  trace_.Call("CheckSelfPermission", {{"permission", permission}, {"answer", answer}});
  return answer;
}

void SimAndroidBridge::RequestPermissions(const std::vector<std::string>& permissions, int requestCode) {
  trace_.Call("RequestPermissions", {{"permissions", permissions}, {"requestCode", requestCode}});
  // The system dialog is another activity: the app pauses under it.
  const int id = nextRequest_++;
  // The due event is filled in at the end, once it is posted; for Never it stays 0 until a button
  // is tapped.
  pending_.push_back({id, permissions, 0});
  // Each request posts one CoverApp and its Answer posts one UncoverApp, so overlapping requests
  // stay paired.
  SimEvents::Post(0, [] {
    if (Engine* e = Engine::Current()) e->CoverApp();
  }, life_);
  DrawDialog();
  if (settings_.answer == PermissionSimSettings::Answer::Never) return;
  const bool granted = settings_.answer == PermissionSimSettings::Answer::Granted;
  pending_.back().due = SimEvents::Post(settings_.latency, [this, id, granted] { Answer(id, granted); }, life_);
}

void SimAndroidBridge::DrawDialog() {
  // Over everything, so nothing of the game takes a tap while the system asks.
  Canvas* c = SimOverlay::Canvas("SimDialogs");
  // A request made while the dialog is up shares it, and one tap then answers both.
  if (!c || SimOverlay::Find(kDialog)) return;
  GameObject* shade = SimOverlay::FullScreen(c->transform(), "permission", {0, 0, 0, 0.45f});
  CreateImage(shade->transform(), "box", {1, 1, 1, 1}, {640, 300});
  Text* t = CreateText(shade->transform(), "title", "Allow Voxel Builder to send you notifications?", 28, {600, 100});
  t->color = Color::Black();
  t->alignment = TextAnchor::MiddleCenter;
  RectTransform::Of(t)->anchoredPosition = {0, 60};
  const struct {
    const char* name;
    const char* label;
    float x;
    bool granted;
  } buttons[] = {{"dontAllow", "Don't allow", -150, false}, {"allow", "Allow", 150, true}};
  for (const auto& b : buttons) {
    Button* button = CreateButton(shade->transform(), b.name, b.label, {260, 70});
    RectTransform::Of(button)->anchoredPosition = {b.x, -80};
    // The answer comes in a later frame, as the system's does.
    button->onClick.AddListener([this, granted = b.granted] {
      for (Pending& p : pending_) {
        // Drops the queued answer so that each request is answered once. With a latency of 1
        // second and a tap at 0.4, the scenario's answer is cancelled and the button's takes its
        // place; a second tap replaces the first in the same way.
        SimEvents::Cancel(p.due);
        p.due = SimEvents::Post(0, [this, id = p.id, granted] { Answer(id, granted); }, life_);
      }
    });
  }
}

void SimAndroidBridge::Answer(int id, bool granted) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
  if (it == pending_.end()) return;
  // Copied and erased before any handler runs, because a handler may call RequestPermissions,
  // which grows pending_ and would invalidate the iterator.
  const std::vector<std::string> permissions = it->permissions;
  pending_.erase(it);
  if (pending_.empty()) SimOverlay::Remove(kDialog);
  for (const std::string& p : permissions) {
    // The set is updated before the event is raised, so a handler that calls CheckSelfPermission
    // for p sees the new answer. In a request for several permissions, the later ones still hold
    // their old state at that point.
    if (granted) granted_.insert(p);
    else granted_.erase(p);
    Remember(p, granted);
    trace_.Event("PermissionAnswered", {{"permission", p}, {"granted", granted}});
    PermissionAnswered(p, granted);
  }
  SimEvents::Post(0, [] {
    if (Engine* e = Engine::Current()) e->UncoverApp();
  }, life_);
}

}  // namespace vb
