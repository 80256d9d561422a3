// sim_analytics.h: the analytics service and the engine's analytics
// simulated: each event is traced (piece "analytics") and written to the
// run's analytics sink (analytics.jsonl in the data folder), where the
// studio's report reads it.
//
//   vb::SimAnalytics analytics;        // AnalyticsService::Current() and EngineAnalytics::Current()
//   vb::AnalyticsService::Current().LogEvent("ad_impression", {{"value", 0.01}, {"currency", "USD"}});
//
// As the real service, collection is on until switched off, and an event
// is kept only while collection is on and analytics storage is not denied
// (a dropped event is traced with "kept": false). The engine's custom event
// keeps its values as parameters; a value's name that breaks the sink's
// rule ("1.0", the app version) is written as "v_" with its other
// characters made underscores ("v_1_0").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/trace.h"
#include "platform/services/analytics_service.h"

namespace vb {

class SimAnalytics : public AnalyticsService, public EngineAnalytics {
 public:
  SimAnalytics();
  ~SimAnalytics() override;
  SimAnalytics(const SimAnalytics&) = delete;
  SimAnalytics& operator=(const SimAnalytics&) = delete;

  void SetConsent(const std::map<ConsentType, ConsentStatus>& consent) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void LogEvent(const std::string& name) override;
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  void CustomEvent(const std::string& name, const std::map<std::string, std::string>& values) override;

  bool collectionEnabled() const { return collection_; }
  bool storageGranted() const { return storage_; }

 private:
  bool Keeps() const { return collection_ && storage_; }

  TracePiece trace_{"analytics"};
  bool collection_ = true;
  bool storage_ = true;
};

}  // namespace vb
