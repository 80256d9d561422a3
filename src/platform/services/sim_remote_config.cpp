/*
 * Plays a remote-configuration backend in two stages: a fetch stores its values in fetched_, and
 * an activation hands them on to RemoteConfig's active set. A fetch takes its outcome from the
 * settings after a delay or from a web GET, and both ways end in Finish, which updates info_
 * before it ends the task. Each task's source is also kept in a pending list, so the destructor
 * can end what no callback has ended.
 */
#include "platform/services/sim_remote_config.h"

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/sim_events.h"
#include "platform/services/sim_web.h"
#include "platform/web/safe_log_text.h"

namespace vb {
namespace {

// Without an engine the time is 0, which ConfigInfo takes as never.
double Wall() {
  Engine* e = Engine::Current();
  return e ? e->WallNow() : 0;
}

}  // namespace

bool ParseRemoteResult(const std::string& text, RemoteSimSettings::Result& out) {
  using R = RemoteSimSettings::Result;
  // Matching against ToString keeps one spelling for both directions; case counts, and out is
  // untouched on false. A new Result has to be added to this list too.
  for (R r : {R::Ok, R::Fail, R::Throttled, R::Pending})
    if (text == ToString(r)) return out = r, true;
  return false;
}

const char* ToString(RemoteSimSettings::Result result) {
  switch (result) {
    case RemoteSimSettings::Result::Ok: return "ok";
    case RemoteSimSettings::Result::Fail: return "fail";
    case RemoteSimSettings::Result::Throttled: return "throttled";
    case RemoteSimSettings::Result::Pending: return "pending";
  }
  return "fail";
}

// All or nothing: {"a":"1","b":2} fails on b, and out does not receive a either. On success why is
// left as it was.
bool ParseRemoteDocument(const std::string& text, std::map<std::string, std::string>& out, std::string& why) {
  try {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return why = "not JSON", false;
    if (!doc.is_object()) return why = "not a JSON object", false;
    std::map<std::string, std::string> values;
    for (auto& [key, v] : doc.items()) {
      if (!v.is_string()) return why = "the value of '" + SafeLogText(key, 60) + "' is not a string", false;
      values[key] = v.get<std::string>();
    }
    out = std::move(values);
    return true;
  } catch (const nlohmann::json::exception&) {
    return why = "not JSON", false;  // whatever the reader throws at is malformed too
  }
}

SimRemoteConfig::SimRemoteConfig(RemoteSimSettings settings) : settings_(std::move(settings)) {
  RemoteConfigService::SetCurrent(this);
}

SimRemoteConfig::~SimRemoteConfig() {
  // A service installed after this one stays installed.
  if (&RemoteConfigService::Current() == this) RemoteConfigService::SetCurrent(nullptr);
  for (auto& s : pendingFetches_) s.SetCanceled();
  for (auto& s : pendingActivations_) s.SetCanceled();
}

Task<TaskDone> SimRemoteConfig::FetchAsync(double cacheExpirationSeconds) {
  TaskCompletionSource<TaskDone> source;
  // Ended sources are dropped at the next fetch, so the list does not grow with every call.
  std::erase_if(pendingFetches_, [](const auto& s) { return s.Task().IsCompleted(); });
  pendingFetches_.push_back(source);
  // With a url the latency, result and values of the settings play no part.
  if (!settings_.url.empty()) {
    trace_.Call("FetchAsync", {{"cacheExpiration", cacheExpirationSeconds}, {"url", settings_.url}});
    // The web answer may come after this object has gone; the weak pointer tells so before any
    // member is touched.
    std::weak_ptr<int> life = life_;
    const std::string url = settings_.url;
    TracedWebGet(url, [this, life, source, url](const WebResponse& r) {
      if (life.expired()) return;
      std::map<std::string, std::string> values;
      std::string why;
      if (!r.ok)
        why = r.error;
      else if (!ParseRemoteDocument(r.body, values, why))
        why = "the document is " + why + " (a JSON object of key to string value is expected)";
      if (!why.empty()) {
        Debug::LogWarning("Remote config: fetching " + SafeLogText(url, 200) + " failed: " + SafeLogText(why, 200) +
                          "; the values in use stay.");
        Finish(source, RemoteSimSettings::Result::Fail, {});
        return;
      }
      Finish(source, RemoteSimSettings::Result::Ok, std::move(values));
    });
    return source.Task();
  }
  trace_.Call("FetchAsync", {{"cacheExpiration", cacheExpirationSeconds}});
  // With no latency nothing is posted, and the task waits for the destructor to cancel it.
  if (settings_.latency)
    SimEvents::Post(*settings_.latency, [this, source] { Finish(source, settings_.result, settings_.values); }, life_);
  return source.Task();
}

// Failures also end the task with SetResult, so callers must read Info(), which is why info_ is
// written first. Values count for Ok alone: after a failure, an earlier fetch not yet activated is
// still there to activate.
void SimRemoteConfig::Finish(TaskCompletionSource<TaskDone> source, RemoteSimSettings::Result result,
                             std::map<std::string, std::string> values) {
  using R = RemoteSimSettings::Result;
  const double now = Wall();
  switch (result) {
    case R::Ok:
      info_.lastFetchStatus = LastFetchStatus::Success;
      info_.fetchTime = now;
      fetched_ = std::move(values);
      break;
    case R::Fail:
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Error;
      break;
    case R::Throttled:
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Throttled;
      // Ending at 1000 gives 4600.
      info_.throttledEndTime = now + RemoteSimSettings::kThrottleSeconds;
      break;
    case R::Pending: info_.lastFetchStatus = LastFetchStatus::Pending; break;
  }
  TraceArgs args{{"result", ToString(result)}};
  if (result == R::Ok) args["keys"] = fetched_ ? fetched_->size() : 0;
  trace_.Event("Fetched", args);
  source.SetResult(TaskDone{});
}

Task<bool> SimRemoteConfig::ActivateAsync() {
  trace_.Call("ActivateAsync");
  TaskCompletionSource<bool> source;
  std::erase_if(pendingActivations_, [](const auto& s) { return s.Task().IsCompleted(); });
  pendingActivations_.push_back(source);
  SimEvents::Post(0, [this, source]() mutable {
    bool changed = false;
    // Read when the event runs, so a fetch that ends after the call still counts. The reset makes
    // a second activation without a new fetch give false. A fetched empty map is not the same as
    // no fetch: it replaces a non-empty active set.
    if (fetched_) {
      changed = RemoteConfig::ActivateIfChanged(*fetched_);
      fetched_.reset();
    }
    trace_.Event("Activated", {{"changed", changed}, {"keys", RemoteConfig::AllValues().size()}});
    source.SetResult(changed);
  }, life_);
  return source.Task();
}

}  // namespace vb
