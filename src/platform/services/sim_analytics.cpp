/*
 * Stands in for two services at once, and both event paths run alike: trace the call, stop if the
 * event is not kept, then pass its parameters to the current sink if there is one. SetConsent and
 * SetAnalyticsCollectionEnabled set the two flags that decide whether an event is kept. LogEvent
 * hands parameter names on unchanged, while CustomEvent first fits its keys to the sink's naming
 * rule.
 */
#include "platform/services/sim_analytics.h"

#include <cctype>

#include "platform/services/analytics_sink.h"

namespace vb {
namespace {

TraceArgs ParamsArgs(const std::vector<AnalyticsParameter>& parameters) {
  TraceArgs p = TraceArgs::object();
  for (const AnalyticsParameter& a : parameters) {
    // Text is tried first; what is left must be a double, since std::get throws for another type.
    if (auto* s = std::get_if<std::string>(&a.value))
      p[a.name] = *s;
    else
      p[a.name] = std::get<double>(a.value);
  }
  return p;
}

std::string SinkName(const std::string& name) {
  if (AnalyticsSink::IsValidName(name)) return name;
  std::string out = "v_";
  for (unsigned char c : name) out += std::isalnum(c) ? static_cast<char>(c) : '_';
  // The prefix counts towards the limit, so a long name loses characters at its end.
  return out.substr(0, AnalyticsSink::kMaxNameLength);
}

}  // namespace

SimAnalytics::SimAnalytics() {
  AnalyticsService::SetCurrent(this);
  EngineAnalytics::SetCurrent(this);
}

SimAnalytics::~SimAnalytics() {
  // A slot is cleared only while it still holds this object, so a service installed later stays.
  // The two bases have different addresses inside the object, hence a comparison by the matching
  // base pointer.
  if (&AnalyticsService::Current() == static_cast<AnalyticsService*>(this)) AnalyticsService::SetCurrent(nullptr);
  if (&EngineAnalytics::Current() == static_cast<EngineAnalytics*>(this)) EngineAnalytics::SetCurrent(nullptr);
}

void SimAnalytics::SetConsent(const std::map<ConsentType, ConsentStatus>& consent) {
  TraceArgs args = TraceArgs::object();
  for (const auto& [type, status] : consent) {
    args[ToString(type)] = status == ConsentStatus::Granted ? "granted" : "denied";
    // A map without AnalyticsStorage leaves the flag as it was; the other consent types are traced
    // but change nothing here.
    if (type == ConsentType::AnalyticsStorage) storage_ = status == ConsentStatus::Granted;
  }
  trace_.Call("SetConsent", args);
}

void SimAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
  collection_ = enabled;
  trace_.Call("SetAnalyticsCollectionEnabled", {{"enabled", enabled}});
}

void SimAnalytics::LogEvent(const std::string& name) { LogEvent(name, {}); }

void SimAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  const bool keep = Keeps();
  trace_.Call("LogEvent", {{"name", name}, {"params", ParamsArgs(parameters)}, {"kept", keep}});
  if (!keep) return;
  AnalyticsSink* sink = AnalyticsSink::current();
  if (!sink) return;
  std::vector<AnalyticsParam> params;
  params.reserve(parameters.size());
  for (const AnalyticsParameter& a : parameters) {
    if (auto* s = std::get_if<std::string>(&a.value))
      params.emplace_back(a.name, *s);
    else
      params.emplace_back(a.name, std::get<double>(a.value));
  }
  sink->LogEvent(name, params);
}

void SimAnalytics::CustomEvent(const std::string& name, const std::map<std::string, std::string>& values) {
  const bool keep = Keeps();
  TraceArgs v = TraceArgs::object();
  for (const auto& [k, s] : values) v[k] = s;
  trace_.Call("CustomEvent", {{"name", name}, {"values", v}, {"kept", keep}});
  if (!keep) return;
  AnalyticsSink* sink = AnalyticsSink::current();
  if (!sink) return;
  std::vector<AnalyticsParam> params;
  // Only the sink gets the adjusted names; the trace above shows the keys as they were given.
  for (const auto& [k, s] : values) params.emplace_back(SinkName(k), s);
  sink->LogEvent(name, params);
}

}  // namespace vb
