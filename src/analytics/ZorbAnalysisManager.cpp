/*
 * Converts remote configuration values into typed settings. The readers for booleans, integers and
 * string lists take a fallback, named type, and return it when the value does not convert;
 * ReadString accepts whatever text it gets. Both outcomes are logged through shared helpers that
 * escape the remote value.
 */
#include "analytics/ZorbAnalysisManager.h"

#include <charconv>
#include <cmath>

#include "analytics/JsonHelper.h"
#include "analytics/RemoteText.h"
#include "platform/engine/log.h"

using vb::Debug;

namespace {

std::string Printable(const std::string& s) { return RemoteText::ForLog(s); }

// Shortest round-trip digits, plain below 1e15 and from 1e-5, else with an
// exponent as "1E+20": 90.7 stays "90.7", 60 stays "60".
std::string DoubleText(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  const double a = std::fabs(d);
  // Zero is tested apart because it lies below 1e-5 and would otherwise be written with an
  // exponent.
  if (a == 0 || (a >= 1e-5 && a < 1e15)) {
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    return std::string(buf, r.ptr);
  }
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string s(buf, r.ptr);  // "1e+20"
  const auto e = s.find('e');
  // Skips the letter and the sign, which to_chars writes for positive exponents too: "1e+20"
  // leaves "20".
  std::string exp = s.substr(e + 2);
  if (exp.size() < 2) exp = "0" + exp;
  return s.substr(0, e) + "E" + s[e + 1] + exp;
}

void LogFound(const std::string& name, const std::string& shown) {
  Debug::Log("Remote Config key '" + name + "' found its value'" + Printable(shown) + "'.");
}

void LogMalformed(const std::string& name, const std::string& raw, const char* why) {
  Debug::LogWarning("Remote Config key '" + name + "' value'" + Printable(raw) + "' " + why +
                    "; kept its value.");
}

}  // namespace

ZorbAnalysisManager* ZorbAnalysisManager::instance() {
  if (!Instance)
    Debug::LogError("ZorbAnalysisManager instance is null. Make sure the instance is initialized before accessing it.");
  // A missing instance is logged but still returned as null, so callers must test the result.
  return Instance.get();
}

void ZorbAnalysisManager::LogNotFound(const std::string& name) {
  Debug::Log("Remote Config key '" + name + "' not found.");
}

void ZorbAnalysisManager::LogUnsupported() { Debug::Log("Unsupported type requested for Remote Config value."); }

bool ZorbAnalysisManager::ReadBool(const std::string& name, const vb::ConfigValue& value, bool type) {
  const auto b = value.BooleanValue();
  if (!b) {
    LogMalformed(name, value.StringValue(), "is not a boolean");
    return type;
  }
  LogFound(name, *b ? "True" : "False");
  return *b;
}

int32_t ZorbAnalysisManager::ReadInt(const std::string& name, const vb::ConfigValue& value, int32_t type) {
  const auto d = value.DoubleValue();
  // NaN has to be refused here: it compares false with both limits below and would reach the cast.
  if (!d || !std::isfinite(*d)) {
    LogMalformed(name, value.StringValue(), "is not a finite number");
    return type;
  }
  // Truncation comes before the range test, so 2147483647.5 is accepted as 2147483647.
  const double t = std::trunc(*d);
  // Casting a double outside the range is undefined; 90.7 becomes 90, 2^31 is refused.
  if (t < -2147483648.0 || t > 2147483647.0) {
    LogMalformed(name, value.StringValue(), "is outside the 32-bit range");
    return type;
  }
  // The log shows the value before truncation: 90.7 is logged while 90 is returned.
  LogFound(name, DoubleText(*d));
  return static_cast<int32_t>(t);
}

std::string ZorbAnalysisManager::ReadString(const std::string& name, const vb::ConfigValue& value) {
  LogFound(name, value.StringValue());
  return value.StringValue();
}

std::vector<std::string> ZorbAnalysisManager::ReadStringList(const std::string& name, const vb::ConfigValue& value,
                                                             const std::vector<std::string>& type) {
  std::vector<std::string> items;
  // One element of another kind refuses the whole list, so ["a",1] returns the fallback. An empty
  // array is valid and gives an empty list.
  if (!JsonHelper::TryFromJson(value.StringValue(), items)) {
    LogMalformed(name, value.StringValue(), "is not a JSON array of strings");
    return type;
  }
  LogFound(name, value.StringValue());
  return items;
}
