// remote_config.h: the remote-configuration service as the game reads it.
//
// The service keeps the values of its last activation by key; each value is
// a text with three readings. A backend (RemoteConfigService) fetches
// values and, when asked to activate, installs them here.
//
//   vb::RemoteConfig::FetchAsync(0).ContinueWithOnMainThread([](vb::Task<vb::TaskDone>) {
//     if (vb::RemoteConfig::Info().lastFetchStatus == vb::LastFetchStatus::Success)
//       vb::RemoteConfig::ActivateAsync().ContinueWithOnMainThread(...);  // false: nothing new
//   });
//   const vb::ConfigValue* v = vb::RemoteConfig::GetValue("Rate_us_popup");
//   if (v && v->DoubleValue()) ...            // 90.7
//   vb::RemoteConfig::Activate({{"Rate_us_popup", "90.7"}});   // backends and tests
//
// Readings never throw: a text that is not a boolean or not a number reads
// as none, and the caller decides what to keep. Without a backend the null
// service fails every fetch (reason Error) and activates nothing.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/services/task.h"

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

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

// What the backend tells about its last fetch. Times are wall-clock seconds
// since the epoch (Engine::WallNow), 0 when never.
struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Error;
  double throttledEndTime = 0;
  double fetchTime = 0;
};

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;

  // The installed backend, else the null one. SetCurrent(nullptr) restores it.
  static RemoteConfigService& Current();
  static void SetCurrent(RemoteConfigService* service);

  // Fetches values no older than `cacheExpirationSeconds` (0: a fresh fetch).
  // The task ends when the fetch does; Info() then tells how it went.
  virtual Task<TaskDone> FetchAsync(double cacheExpirationSeconds) = 0;
  virtual ConfigInfo Info() = 0;
  // Installs the fetched values with RemoteConfig::Activate; the result is
  // false when there was nothing new to activate.
  virtual Task<bool> ActivateAsync() = 0;
};

class NullRemoteConfigService : public RemoteConfigService {
 public:
  Task<TaskDone> FetchAsync(double) override { return CompletedTask(TaskDone{}); }
  ConfigInfo Info() override { return {}; }
  Task<bool> ActivateAsync() override { return CompletedTask(false); }
};

class RemoteConfig {
 public:
  // The current backend's operations.
  static Task<TaskDone> FetchAsync(double cacheExpirationSeconds) {
    return RemoteConfigService::Current().FetchAsync(cacheExpirationSeconds);
  }
  static ConfigInfo Info() { return RemoteConfigService::Current().Info(); }
  static Task<bool> ActivateAsync() { return RemoteConfigService::Current().ActivateAsync(); }

  // The values of the last activation.
  static const std::map<std::string, ConfigValue>& AllValues();
  // nullptr when the last activation had no such key.
  static const ConfigValue* GetValue(const std::string& key);
  // Replaces the activated set (the fetch does this; so do tests).
  static void Activate(const std::map<std::string, std::string>& values);
  // The same, giving false (and changing nothing) when `values` are the
  // activated set already: the "nothing new" of an activation.
  static bool ActivateIfChanged(const std::map<std::string, std::string>& values);
  static void Clear();
};

}  // namespace vb
