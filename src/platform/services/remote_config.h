// remote_config.h: the remote-configuration service as the game reads it.
//
// The service keeps the values of its last activation by key; each value is
// a text with three readings. Fetching from a backend comes with the
// services bootstrap; until then an activation is installed directly.
//
//   vb::RemoteConfig::Activate({{"Rate_us_popup", "90.7"}});
//   const vb::ConfigValue* v = vb::RemoteConfig::GetValue("Rate_us_popup");
//   if (v && v->DoubleValue()) ...            // 90.7
//   vb::RemoteConfig::AllValues().size();     // 1
//
// Readings never throw: a text that is not a boolean or not a number reads
// as none, and the caller decides what to keep.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace vb {

class ConfigValue {
 public:
  ConfigValue() = default;
  explicit ConfigValue(std::string text) : text_(std::move(text)) {}

  const std::string& StringValue() const { return text_; }
  // The services' convention, case-insensitive: true for 1, true, t, yes, y,
  // on; false for 0, false, f, no, n, off and the empty text; else none.
  std::optional<bool> BooleanValue() const;
  // A decimal number with optional sign, fraction and exponent, spaces around
  // it allowed. NaN and infinities read as such (so do numbers beyond the
  // double range); refusing them is the caller's business. Else none.
  std::optional<double> DoubleValue() const;

 private:
  std::string text_;
};

class RemoteConfig {
 public:
  // The values of the last activation.
  static const std::map<std::string, ConfigValue>& AllValues();
  // nullptr when the last activation had no such key.
  static const ConfigValue* GetValue(const std::string& key);
  // Replaces the activated set (the fetch does this; so do tests).
  static void Activate(const std::map<std::string, std::string>& values);
  static void Clear();
};

}  // namespace vb
