/*
 * Writes one JSON object per line to an optional file and to every live TraceCapture. Open and
 * Close manage the file, captures add and remove themselves in the shared state, and Write stamps
 * each record with the engine's time and frame, or zeros without an engine. Objects parses a
 * capture's lines back, and Names builds on it.
 */
#include "platform/engine/trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/engine.h"

namespace vb {
namespace {

struct TraceState {
  FILE* file = nullptr;
  std::vector<TraceCapture*> captures;
};

TraceState& State() {
  static TraceState s;
  return s;
}

}  // namespace

bool Trace::Open(const std::string& path, std::string& error) {
  // The earlier trace ends even if the new file cannot be opened.
  Close();
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error = "cannot write the trace file " + path;
    return false;
  }
  State().file = f;
  return true;
}

void Trace::Close() {
  TraceState& s = State();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

bool Trace::enabled() {
  const TraceState& s = State();
  return s.file || !s.captures.empty();
}

void Trace::Write(const std::string& piece, const char* kind, const std::string& name, const TraceArgs& args) {
  TraceState& s = State();
  if (!s.file && s.captures.empty()) return;
  double t = 0;
  int64_t frame = 0;
  if (Engine* e = Engine::Current()) {
    // Rounds to milliseconds: 1.23456 becomes 1.235.
    t = std::round(e->realtimeSinceStartup() * 1000) / 1000;
    frame = e->frameCount();
  }
  nlohmann::ordered_json line;
  line["t"] = t;
  line["frame"] = frame;
  line["piece"] = piece;
  // The kind is the key itself; Names looks for "call" and "event".
  line[kind] = name;
  line["args"] = args.is_object() ? args : TraceArgs::object();
  // Replace, not throw, on bytes that are not UTF-8 (a unit id from a bad file).
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  for (TraceCapture* c : s.captures) c->lines_.push_back(text);
  if (s.file) {
    std::fprintf(s.file, "%s\n", text.c_str());
    // Flushed per line so that a crash of the program loses no finished record.
    std::fflush(s.file);
  }
}

// Stores its own address, so the capture must not move while registered.
TraceCapture::TraceCapture() { State().captures.push_back(this); }

TraceCapture::~TraceCapture() {
  auto& c = State().captures;
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::vector<nlohmann::json> TraceCapture::Objects() const {
  std::vector<nlohmann::json> out;
  for (const auto& l : lines_) out.push_back(nlohmann::json::parse(l));
  return out;
}

std::vector<std::string> TraceCapture::Names(const std::string& piece) const {
  std::vector<std::string> out;
  for (const auto& o : Objects()) {
    if (o.value("piece", "") != piece) continue;
    if (o.contains("call")) out.push_back("call " + o["call"].get<std::string>());
    if (o.contains("event")) out.push_back("event " + o["event"].get<std::string>());
  }
  return out;
}

}  // namespace vb
