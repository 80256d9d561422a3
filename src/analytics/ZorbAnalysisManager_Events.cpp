/*
 * Turns custom events, shown ads and paid impressions into analytics calls, provided start-up has
 * set sendAnalytics. The two enum overloads of AdAnalysis translate their value into a name and
 * hand it to the string overload, which sends for ENGINE alone. PaidAdAnalytics sends for FIREBASE
 * alone, while CustomEvent goes to the analytics service whatever analyticsType says.
 */
#include <exception>

#include "analytics/ZorbAnalysisManager.h"
#include "platform/engine/log.h"
#include "platform/services/analytics_service.h"

using vb::Debug;

// Exceptions end here as a log entry, so a failing service does not interrupt the game code that
// reports an event.
void ZorbAnalysisManager::CustomEvent(const std::string& eventName) {
  if (!sendAnalytics) return;
  try {
    Debug::Log("Zorb_Firebase_" + eventName);
    vb::AnalyticsService::Current().LogEvent(eventName);
  } catch (const std::exception& e) {
    Debug::LogException(e.what());
  } catch (...) {
    Debug::LogException("CustomEvent failed with an unknown exception");
  }
}

void ZorbAnalysisManager::AdAnalysis(AdController::BannerAdTypes adType) {
  if (!sendAnalytics) return;
  using B = AdController::BannerAdTypes;
  switch (adType) {
    case B::BANNER: AdAnalysis(std::string("ad_banner")); break;
    case B::ADAPTIVE: AdAnalysis(std::string("ad_adaptive_banner")); break;
    case B::NATIVE: AdAnalysis(std::string("ad_native")); break;
    // An idle native banner sends nothing.
    case B::IDLE_NATIVE: break;
  }
}

void ZorbAnalysisManager::AdAnalysis(AdController::AdType adType) {
  if (!sendAnalytics) return;
  using A = AdController::AdType;
  // Stays null for a value that matches no case, and then nothing is sent.
  const char* value = nullptr;
  switch (adType) {
    case A::STATIC: value = "ad_static"; break;
    case A::INTERSTITIAL: value = "ad_interstitial"; break;
    case A::REWARDED: value = "ad_rewarded"; break;
    case A::REWARDED_INTERSTITIAL: value = "ad_rewarded_interstitial"; break;
    case A::NO_AD: value = "ad_no_reward"; break;
    case A::OPEN_AD: value = "ad_app_open"; break;
    case A::OPEN_AD_MAX: value = "ad_app_open_max"; break;
    case A::INTERSTITIAL_LIMITED: value = "ad_limited_interstitial"; break;
  }
  if (value) AdAnalysis(std::string(value));
}

void ZorbAnalysisManager::AdAnalysis(const std::string& adType) {
  if (!sendAnalytics) return;
  if (analyticsType == AnalyticsType::NONE) {
    Debug::Log("No analytics sent");
    return;
  }
  if (analyticsType != AnalyticsType::ENGINE) return;
  // The parameter's key is the application version and its value the ad name: version "1.2"
  // showing a plain banner sends {"1.2": "ad_banner"}.
  vb::EngineAnalytics::Current().CustomEvent("Ads_Analysis", {{vb::EngineAnalytics::ApplicationVersion(), adType}});
}

void ZorbAnalysisManager::PaidAdAnalytics(const std::string&, const vb::MaxAdInfo& adInfo) {
  if (!sendAnalytics) return;
  if (analyticsType == AnalyticsType::NONE) {
    Debug::Log("No analytics sent");
    return;
  }
  if (analyticsType != AnalyticsType::FIREBASE) return;
  const std::vector<vb::AnalyticsParameter> parameters = {
      {"ad_platform", "AppLovin"},         {"ad_source", adInfo.NetworkName},
      {"ad_unit_name", adInfo.AdUnitIdentifier}, {"ad_format", adInfo.AdFormat},
      {"value", adInfo.Revenue},           {"currency", "USD"},
  };
  vb::AnalyticsService::Current().LogEvent("ad_impression", parameters);
  Debug::Log("ad_impression " + vb::ToString(parameters));
}
