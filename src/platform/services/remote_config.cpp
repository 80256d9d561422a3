/*
 * Keeps the activated values in one process-wide map of texts and parses a text anew at each
 * reading, so a malformed value shows only when it is read as a boolean or number. Activate
 * replaces the whole map, while ActivateIfChanged compares first and leaves an equal map
 * untouched. The backend pointer is separate, so changing the service keeps the values.
 */
#include "platform/services/remote_config.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <limits>

namespace vb {
namespace {

std::map<std::string, ConfigValue>& Values() {
  static std::map<std::string, ConfigValue> values;
  return values;
}

std::string Lower(const std::string& s) {
  std::string out = s;
  // tolower is undefined for negative values, so each byte goes through unsigned char.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::optional<bool> ConfigValue::BooleanValue() const {
  // The whole text has to match and spaces are not trimmed: "ON" reads as true, but " on" reads as
  // none.
  const std::string s = Lower(text_);
  for (const char* t : {"1", "true", "t", "yes", "y", "on"})
    if (s == t) return true;
  for (const char* f : {"0", "false", "f", "no", "n", "off", ""})
    if (s == f) return false;
  return std::nullopt;
}

std::optional<double> ConfigValue::DoubleValue() const {
  const char* b = text_.data();
  const char* e = b + text_.size();
  while (b < e && IsSpace(*b)) ++b;
  while (e > b && IsSpace(e[-1])) --e;
  bool negative = false;
  // from_chars takes no leading plus, so the sign is removed here and put back at the end.
  if (b < e && (*b == '+' || *b == '-')) {
    negative = *b == '-';
    ++b;
  }
  // A second sign ("+-1") is not a number; from_chars would take the minus.
  if (b == e || *b == '+' || *b == '-') return std::nullopt;
  double d = 0;
  const auto [end, ec] = std::from_chars(b, e, d, std::chars_format::general);
  // Leftover characters refuse the text: "12px" stops at the p and reads as none.
  if (end != e) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves d alone; tell overflow from underflow by the exponent's sign.
    const std::string rest = Lower(std::string(b, e));
    const auto ex = rest.find('e');
    const bool tiny = ex != std::string::npos && ex + 1 < rest.size() && rest[ex + 1] == '-';
    d = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return negative ? -d : d;
}

const std::map<std::string, ConfigValue>& RemoteConfig::AllValues() { return Values(); }

const ConfigValue* RemoteConfig::GetValue(const std::string& key) {
  auto it = Values().find(key);
  // The pointer refers into the map, so the next Activate or Clear makes it dangle; copy the value
  // to keep it longer.
  return it == Values().end() ? nullptr : &it->second;
}

void RemoteConfig::Activate(const std::map<std::string, std::string>& values) {
  auto& v = Values();
  v.clear();
  for (const auto& [k, text] : values) v.emplace(k, ConfigValue(text));
}

bool RemoteConfig::ActivateIfChanged(const std::map<std::string, std::string>& values) {
  const auto& v = Values();
  bool same = v.size() == values.size();
  auto b = values.begin();
  // Both maps are sorted by key, so equal sets line up pair by pair. The size test above keeps b
  // from running past its end.
  for (auto a = v.begin(); same && a != v.end(); ++a, ++b)
    same = a->first == b->first && a->second.StringValue() == b->second;
  if (same) return false;
  Activate(values);
  return true;
}

void RemoteConfig::Clear() { Values().clear(); }

namespace {
RemoteConfigService* currentService = nullptr;
}

RemoteConfigService& RemoteConfigService::Current() {
  static NullRemoteConfigService none;
  return currentService ? *currentService : none;
}

void RemoteConfigService::SetCurrent(RemoteConfigService* service) { currentService = service; }

}  // namespace vb
