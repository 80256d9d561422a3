// sim_remote_config.h: the remote-configuration backend simulated, or
// fetching a real document, as a scenario's "remote" section sets it.
//
//   vb::RemoteSimSettings s;
//   s.values = {{"Inter_Setting", "true"}};
//   vb::SimRemoteConfig remote(s);         // RemoteConfigService::Current() while it lives
//   s.url = "http://127.0.0.1:8080/config.json";   // or: fetch a real document
//
// A fetch ends after `latency` seconds of real time (none: never) in a later
// frame: `result` Ok keeps the values for the next activation, Fail and
// Throttled are failures (throttled for an hour), Pending ends the fetch
// with a pending status. With a url, the fetch is a GET through the web
// client (its limits and size cap; a status other than 200 fails) of a JSON
// object of key to string value; any other document fails the fetch with
// one warning, and the values already active stay. An activation ends in the
// next frame: true when it installed values that differ from the active
// ones, false for "nothing new". What is still pending when the service
// goes is cancelled. Traced as piece "remoteConfig".
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/trace.h"
#include "platform/services/remote_config.h"

namespace vb {

struct RemoteSimSettings {
  enum class Result { Ok, Fail, Throttled, Pending };
  std::optional<double> latency = 0.2;  // none: a fetch never ends
  Result result = Result::Ok;
  std::map<std::string, std::string> values;
  std::string url;  // fetch this document instead
  static constexpr double kThrottleSeconds = 3600;
};
// "ok", "fail", "throttled", "pending".
bool ParseRemoteResult(const std::string& text, RemoteSimSettings::Result& out);
const char* ToString(RemoteSimSettings::Result result);

// A remote document: a JSON object whose members are all strings. False,
// with the reason, for anything else.
bool ParseRemoteDocument(const std::string& text, std::map<std::string, std::string>& out, std::string& why);

class SimRemoteConfig : public RemoteConfigService {
 public:
  explicit SimRemoteConfig(RemoteSimSettings settings = {});
  ~SimRemoteConfig() override;
  SimRemoteConfig(const SimRemoteConfig&) = delete;
  SimRemoteConfig& operator=(const SimRemoteConfig&) = delete;

  Task<TaskDone> FetchAsync(double cacheExpirationSeconds) override;
  ConfigInfo Info() override { return info_; }
  Task<bool> ActivateAsync() override;

 private:
  void Finish(TaskCompletionSource<TaskDone> source, RemoteSimSettings::Result result,
              std::map<std::string, std::string> values);

  RemoteSimSettings settings_;
  ConfigInfo info_;
  std::optional<std::map<std::string, std::string>> fetched_;
  TracePiece trace_{"remoteConfig"};
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  // Not ended yet, cancelled when this goes (a task never ended keeps its
  // waiting continuations alive).
  std::vector<TaskCompletionSource<TaskDone>> pendingFetches_;
  std::vector<TaskCompletionSource<bool>> pendingActivations_;
};

}  // namespace vb
