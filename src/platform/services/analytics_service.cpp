/*
 * Keeps process-wide pointers to the installed analytics services and the version string, and
 * turns consent kinds and parameters into text. Current gives the installed object or a shared
 * null one, so callers needn't check.
 */
#include "platform/services/analytics_service.h"

#include <charconv>

namespace vb {

namespace {
AnalyticsService* currentService = nullptr;
EngineAnalytics* currentEngine = nullptr;

std::string& Version() {
  static std::string version = "1.0";
  return version;
}
}  // namespace

const char* ToString(ConsentType type) {
  switch (type) {
    case ConsentType::AdUserData: return "ad_user_data";
    case ConsentType::AnalyticsStorage: return "analytics_storage";
    case ConsentType::AdPersonalization: return "ad_personalization";
    case ConsentType::AdStorage: return "ad_storage";
  }
  return "";
}

std::string ToString(const std::vector<AnalyticsParameter>& parameters) {
  std::string out;
  for (const auto& p : parameters) {
    if (!out.empty()) out += ", ";
    out += p.name + ": ";
    if (const auto* s = std::get_if<std::string>(&p.value)) {
      out += *s;
    } else {
      // to_chars writes the shortest text that reads back as the same double, whatever the locale:
      // 0.5 gives 0.5. 32 bytes hold any result.
      char buf[32];
      const auto r = std::to_chars(buf, buf + sizeof buf, std::get<double>(p.value));
      out.append(buf, r.ptr);
    }
  }
  return out;
}

AnalyticsService& AnalyticsService::Current() {
  static NullAnalyticsService none;
  return currentService ? *currentService : none;
}

// Only the pointer is kept: the service must outlive its installation, so call this with nullptr
// before destroying it.
void AnalyticsService::SetCurrent(AnalyticsService* service) { currentService = service; }

EngineAnalytics& EngineAnalytics::Current() {
  static NullEngineAnalytics none;
  return currentEngine ? *currentEngine : none;
}

void EngineAnalytics::SetCurrent(EngineAnalytics* analytics) { currentEngine = analytics; }

const std::string& EngineAnalytics::ApplicationVersion() { return Version(); }

void EngineAnalytics::SetApplicationVersion(const std::string& version) { Version() = version; }

}  // namespace vb
