/*
 * Keeps each report in full in memory, but traces only its size and a shortened first line.
 */
#include "platform/services/sim_crash_collection.h"

#include "platform/web/safe_log_text.h"

namespace vb {

SimCrashCollection::SimCrashCollection() { CrashCollection::SetCurrent(this); }

SimCrashCollection::~SimCrashCollection() {
  if (&CrashCollection::Current() == this) CrashCollection::SetCurrent(nullptr);
}

void SimCrashCollection::SetCrashlyticsCollectionEnabled(bool enabled) {
  enabled_ = enabled;
  trace_.Call("SetCrashlyticsCollectionEnabled", {{"enabled", enabled}});
}

void SimCrashCollection::ReportCrash(const std::string& text) {
  reports_.push_back(text);
  // Without a newline, find gives npos and substr takes the whole text, so a one-line or empty
  // report works too.
  const std::string first = text.substr(0, text.find('\n'));
  trace_.Call("ReportCrash", {{"bytes", text.size()}, {"firstLine", SafeLogText(first, 120)}});
}

}  // namespace vb
