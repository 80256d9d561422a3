// trace.h: the trace of the simulated platform pieces (--trace FILE).
//
// One JSON object per line, flushed per line, for every call the game makes
// to a simulated piece and every event a piece delivers:
//   {"t": 12.345, "frame": 740, "piece": "mediation", "call": "ShowRewardedAd", "args": {"unit": "...", "placement": "..."}}
//   {"t": 13.002, "frame": 781, "piece": "mediation", "event": "Hidden", "args": {"format": "REWARDED", "unit": "..."}}
// t is the engine's real time in seconds (3 decimals), frame its frame count.
// A piece is only a name, so a new piece needs nothing here:
//
//   vb::TracePiece trace("mediation");
//   trace.Call("LoadInterstitial", {{"unit", unit}});
//   trace.Event("Loaded", {{"format", "INTER"}, {"unit", unit}});
//
// Tests read the lines with a TraceCapture (nests like LogCapture, works
// without a file).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vb {

using TraceArgs = nlohmann::ordered_json;

class Trace {
 public:
  // Truncates and opens the file; false (with the reason) when it cannot be written.
  static bool Open(const std::string& path, std::string& error);
  static void Close();
  // Whether anything listens (a file or a capture): pieces may skip building args otherwise.
  static bool enabled();
  static void Write(const std::string& piece, const char* kind, const std::string& name, const TraceArgs& args);
};

class TracePiece {
 public:
  explicit TracePiece(std::string piece) : piece_(std::move(piece)) {}
  void Call(const std::string& name, const TraceArgs& args = TraceArgs::object()) const {
    Trace::Write(piece_, "call", name, args);
  }
  void Event(const std::string& name, const TraceArgs& args = TraceArgs::object()) const {
    Trace::Write(piece_, "event", name, args);
  }
  const std::string& name() const { return piece_; }

 private:
  std::string piece_;
};

// Keeps every trace line written while it lives.
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  std::vector<nlohmann::json> Objects() const;
  // "call ShowRewardedAd" / "event Hidden" of one piece, in order.
  std::vector<std::string> Names(const std::string& piece) const;
  void Clear() { lines_.clear(); }

 private:
  friend class Trace;
  std::vector<std::string> lines_;
};

}  // namespace vb
