// analytics_sink.h: the run's analytics events, kept in a file the studio reads.
//
//   vb::AnalyticsSink& sink = vb::AnalyticsSink::Of(engine);   // one per engine
//   sink.LogEvent("ad_impression", {{"ad_format", "INTER"}, {"value", 0.0123}, {"currency", "USD"}});
//   sink.LogEvent("Session_5_Minutes");
//   persistent->AddComponent<vb::AnalyticsSinkFlusher>();      // writes on pause and quit
//
// The file is analytics.jsonl in the engine's data folder, one event a line:
//   {"t": 1767225612.250, "session": "1767225600000-4242", "name": "Session_5_Minutes", "params": {}}
// t is the engine's wall clock (seconds since the epoch, to the millisecond);
// session names the run (set_session to choose it); params keep the order
// given, strings JSON-escaped with broken UTF-8 replaced. tools/analytics_report
// summarises the file.
//
// Events wait in memory and are written in batches: when batchEvents are
// waiting, when batchSeconds of real time passed since the oldest waiting one
// (checked every frame), on pause and quit (through AnalyticsSinkFlusher on a
// persistent object), on Flush, and when the sink goes with its engine. A line
// that would take the file past maxFileBytes first moves it to
// analytics.jsonl.1 (replacing the older one), so the two stay under about
// twice the cap. A flush writes its lines with one write where they fit (up
// to a rotation), and a file found ending in a line cut short (a kill or a
// full disk mid-write) gets that line ended first, so the events after it
// stay whole lines; the cut one is skipped by the report.
//
// The usual analytics limits hold: an event name, and every parameter name,
// is 1 to 40 letters, digits and underscores starting with a letter; at most
// 25 parameters; a string value up to 100 characters; numbers must be finite.
// A bad event name drops the event, a bad parameter drops that parameter (a
// parameter beyond the 25th, or named twice, too), with one warning each. A
// folder that cannot be written gives one warning for the run; those events
// are lost and the game goes on. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/object.h"

namespace vb {

class Engine;

using AnalyticsValue = std::variant<std::string, double, int64_t, bool>;

struct AnalyticsParam {
  AnalyticsParam(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  AnalyticsParam(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  AnalyticsParam(std::string n, double v) : name(std::move(n)), value(v) {}
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  AnalyticsParam(std::string n, I v) : name(std::move(n)), value(static_cast<int64_t>(v)) {}
  AnalyticsParam(std::string n, bool v) : name(std::move(n)), value(v) {}
  std::string name;
  AnalyticsValue value;
};

class AnalyticsSink {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr size_t kMaxNameLength = 40;
  static constexpr size_t kMaxParams = 25;
  static constexpr size_t kMaxStringLength = 100;

  explicit AnalyticsSink(Engine& engine);
  ~AnalyticsSink();
  AnalyticsSink(const AnalyticsSink&) = delete;
  AnalyticsSink& operator=(const AnalyticsSink&) = delete;

  static AnalyticsSink& Of(Engine& engine);
  // The current engine's sink; nullptr without an engine.
  static AnalyticsSink* current();

  // False when the event was dropped (its name breaks the rule).
  bool LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params = {});
  // Writes what waits; false when the folder could not be written.
  bool Flush();
  size_t pendingCount() const { return pending_.size(); }

  // A name by the rule above.
  static bool IsValidName(std::string_view name);

  const std::string& session() const { return session_; }
  void set_session(std::string s) { session_ = std::move(s); }
  // The engine's data folder unless set.
  void set_folder(std::string folder) { folder_ = std::move(folder); }
  std::string folder() const;
  std::string path() const;

  size_t batchEvents = 20;
  double batchSeconds = 10;
  uint64_t maxFileBytes = 1024 * 1024;

 private:
  void OnFrame();

  Engine& engine_;
  int systemId_ = 0;
  std::string session_;
  std::string folder_;
  std::vector<std::string> pending_;  // lines, newline included
  double oldestPending_ = 0;
  bool warnedUnwritable_ = false;
  bool warnedRotate_ = false;
};

// On a persistent object: writes the waiting events when the app is paused or quits.
class AnalyticsSinkFlusher : public MonoBehaviour {
 public:
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
};

}  // namespace vb
