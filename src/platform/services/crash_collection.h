// crash_collection.h: the crash-report service's collection switch, as the
// services manager turns it on at start. Writing reports on a fatal signal
// is crash_reports.h's; this is the service that collects and sends them.
//
//   vb::CrashCollection::Current().SetCrashlyticsCollectionEnabled(true);
//
// The null service ignores the switch.
#pragma once

#include <string>

namespace vb {

class CrashCollection {
 public:
  virtual ~CrashCollection() = default;

  // The installed service, else the null one. SetCurrent(nullptr) restores it.
  static CrashCollection& Current();
  static void SetCurrent(CrashCollection* service);

  virtual void SetCrashlyticsCollectionEnabled(bool enabled) = 0;
  virtual bool IsCrashlyticsCollectionEnabled() const = 0;
  // A report of an earlier run's crash (crash_reports.h's text) for the
  // service to send; the null service drops it.
  virtual void ReportCrash(const std::string& text) { (void)text; }
};

class NullCrashCollection : public CrashCollection {
 public:
  void SetCrashlyticsCollectionEnabled(bool) override {}
  bool IsCrashlyticsCollectionEnabled() const override { return false; }
};

}  // namespace vb
