// sim_crash_collection.h: the crash service simulated: it keeps the
// collection switch and the reports handed to it (a fatal signal's report
// from an earlier run, see crash_reports.h), tracing both as piece "crash".
//
//   vb::SimCrashCollection crash;          // CrashCollection::Current() while it lives
//   vb::CrashReports::HandOver(dataDir, [&](const std::string& t) { crash.ReportCrash(t); });
//   crash.reports().size();                // 1
#pragma once

#include <string>
#include <vector>

#include "platform/engine/trace.h"
#include "platform/services/crash_collection.h"

namespace vb {

class SimCrashCollection : public CrashCollection {
 public:
  SimCrashCollection();
  ~SimCrashCollection() override;
  SimCrashCollection(const SimCrashCollection&) = delete;
  SimCrashCollection& operator=(const SimCrashCollection&) = delete;

  void SetCrashlyticsCollectionEnabled(bool enabled) override;
  bool IsCrashlyticsCollectionEnabled() const override { return enabled_; }
  void ReportCrash(const std::string& text) override;

  const std::vector<std::string>& reports() const { return reports_; }

 private:
  TracePiece trace_{"crash"};
  bool enabled_ = false;
  std::vector<std::string> reports_;
};

}  // namespace vb
