// analytics_service.h: the analytics service (consent, the collection
// switch, events with parameters) and the engine's own analytics event.
//
//   auto& a = vb::AnalyticsService::Current();
//   a.SetConsent({{vb::ConsentType::AnalyticsStorage, vb::ConsentStatus::Granted}});
//   a.SetAnalyticsCollectionEnabled(true);
//   a.LogEvent("Session_5_Minutes");
//   a.LogEvent("ad_impression", {{"ad_platform", "AppLovin"}, {"value", 0.002}});
//   vb::EngineAnalytics::Current().CustomEvent("Ads_Analysis", {{"1.0", "ad_native"}});
//
// Both are installed by the app (the local sink); without one, the null
// service drops everything. Names and limits are the service's business:
// callers send what they have.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vb {

enum class ConsentType { AdUserData, AnalyticsStorage, AdPersonalization, AdStorage };
enum class ConsentStatus { Granted, Denied };
// "ad_user_data", "analytics_storage", "ad_personalization", "ad_storage".
const char* ToString(ConsentType type);

struct AnalyticsParameter {
  AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
  std::string name;
  std::variant<std::string, double> value;
};
// "name: value" pairs joined by ", ", for the debug log.
std::string ToString(const std::vector<AnalyticsParameter>& parameters);

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;

  // The installed service, else the null one. SetCurrent(nullptr) restores it.
  static AnalyticsService& Current();
  static void SetCurrent(AnalyticsService* service);

  // Kinds not in the map keep what they had.
  virtual void SetConsent(const std::map<ConsentType, ConsentStatus>& consent) = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void LogEvent(const std::string& name) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

class NullAnalyticsService : public AnalyticsService {
 public:
  void SetConsent(const std::map<ConsentType, ConsentStatus>&) override {}
  void SetAnalyticsCollectionEnabled(bool) override {}
  void LogEvent(const std::string&) override {}
  void LogEvent(const std::string&, const std::vector<AnalyticsParameter>&) override {}
};

// The engine's analytics: one custom event with a map of values.
class EngineAnalytics {
 public:
  virtual ~EngineAnalytics() = default;

  static EngineAnalytics& Current();
  static void SetCurrent(EngineAnalytics* analytics);
  // The application's version string, "1.0" unless the app sets it.
  static const std::string& ApplicationVersion();
  static void SetApplicationVersion(const std::string& version);

  virtual void CustomEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
};

class NullEngineAnalytics : public EngineAnalytics {
 public:
  void CustomEvent(const std::string&, const std::map<std::string, std::string>&) override {}
};

}  // namespace vb
