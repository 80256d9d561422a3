#include "app/script.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/ui/ui.h"

namespace vb {
namespace {

constexpr size_t kEchoMax = 200;

// A line as it may be shown on a terminal: bytes outside printable ASCII
// (and the backslash) escaped, cut with "..." to at most kEchoMax characters.
std::string Echo(const std::string& raw) {
  std::string out;
  size_t cut = 0;  // the longest whole-piece prefix that leaves room for "..."
  for (unsigned char c : raw) {
    char piece[8];
    if (c == '\\')
      std::snprintf(piece, sizeof piece, "\\\\");
    else if (c >= 0x20 && c < 0x7f)
      std::snprintf(piece, sizeof piece, "%c", c);
    else
      std::snprintf(piece, sizeof piece, "\\x%02X", c);
    if (out.size() + std::strlen(piece) > kEchoMax) return out.substr(0, cut) + "...";
    out += piece;
    if (out.size() + 3 <= kEchoMax) cut = out.size();
  }
  return out;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream ls(raw);
    std::vector<std::string> w;
    for (std::string t; ls >> t;) w.push_back(t);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "script line " + std::to_string(lineNo) + ": " + why + ": " + Echo(raw);
      return false;
    };
    ScriptEvent e;
    e.line = lineNo;
    if (w.size() < 3 || w[0] != "at") return fail("expected 'at SECONDS ACTION'");
    char* end = nullptr;
    e.at = std::strtod(w[1].c_str(), &end);
    if (*end || !(e.at >= 0)) return fail("bad time");
    const std::string& act = w[2];
    if (act == "key") {
      if (w.size() != 5 || (w[3] != "down" && w[3] != "up")) return fail("expected 'key down|up KEY'");
      auto k = KeyCodeFromName(w[4]);
      if (!k) return fail("unknown key '" + w[4] + "'");
      e.kind = ScriptEvent::Kind::Key;
      e.down = w[3] == "down";
      e.key = *k;
    } else if (act == "mouse") {
      if (w.size() != 7 || (w[3] != "down" && w[3] != "up") || (w[4] != "left" && w[4] != "right"))
        return fail("expected 'mouse down|up left|right X Y'");
      e.kind = ScriptEvent::Kind::Mouse;
      e.down = w[3] == "down";
      e.button = w[4] == "left" ? 0 : 1;
      char* ex = nullptr;
      char* ey = nullptr;
      e.x = std::strtof(w[5].c_str(), &ex);
      e.y = std::strtof(w[6].c_str(), &ey);
      if (*ex || *ey) return fail("bad position");
    } else if (act == "click") {
      if (w.size() != 4 || w[3].empty() || w[3][0] != '/') return fail("expected 'click /PATH'");
      e.kind = ScriptEvent::Kind::Click;
      e.path = w[3];
    } else if (act == "pause" && w.size() == 3) {
      e.kind = ScriptEvent::Kind::Pause;
    } else if (act == "resume" && w.size() == 3) {
      e.kind = ScriptEvent::Kind::Resume;
    } else if (act == "quit" && w.size() == 3) {
      e.kind = ScriptEvent::Kind::Quit;
    } else {
      return fail("unknown action");
    }
    out.push_back(e);
  }
  std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; });
  return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error) {
  // A folder opens as a stream that reads nothing: an empty script, silently.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "cannot read script " + Echo(path) + ": it is a folder";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read script " + Echo(path);
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  if (f.bad()) {
    error = "cannot read script " + Echo(path) + ": read error";
    return false;
  }
  return ParseScript(ss.str(), out, error);
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

void ScriptPlayer::BeforeFrame(Engine& engine) {
  if (!clickSystem_) {
    // Clicks land after the frame's input, before the behaviours update, as a tap would.
    clickSystem_ = engine.AddSystem(FramePhase::Input, [this, &engine] {
      auto clicks = std::move(pendingClicks_);
      pendingClicks_.clear();
      for (const std::string& path : clicks) {
        GameObject* go = engine.FindByPath(path);
        Button* b = go ? go->GetComponent<Button>() : nullptr;
        if (!b)
          Debug::LogWarning("script: no button at " + path);
        else if (!b->Click())
          Debug::LogWarning("script: button at " + path + " is not clickable now");
      }
    });
  }
  const double frameTime = engine.UpcomingUnscaledTime();
  while (next_ < events_.size() && events_[next_].at <= frameTime + 1e-9) {
    const ScriptEvent& e = events_[next_++];
    switch (e.kind) {
      case ScriptEvent::Kind::Key: Input::QueueKey(e.key, e.down); break;
      case ScriptEvent::Kind::Mouse: Input::QueueMouseButton(e.button, e.down, {e.x, e.y, 0}); break;
      case ScriptEvent::Kind::Click: pendingClicks_.push_back(e.path); break;
      case ScriptEvent::Kind::Pause: engine.SetPaused(true); break;
      case ScriptEvent::Kind::Resume: engine.SetPaused(false); break;
      case ScriptEvent::Kind::Quit: engine.RequestQuit(); break;
    }
  }
}

}  // namespace vb
