/*
 * Fetches remote configuration, activates it and hands the values out. FetchFireBase starts a
 * fetch together with its time limit; the answer passes through FetchComplete, the activation and
 * OnActivated to the entries, the ad controller and ZorbRemoteConfig, while a failure goes to
 * FetchFailed and leaves the defaults. currentFetch_ settles the race between answer and limit:
 * whichever finds its own number there acts and sets it to 0, and the loser does nothing. Entries
 * must be in remote_Data before the values are handed out, which is why SetupPluginRemoteData runs
 * at start.
 */
#include <cmath>
#include <ctime>
#include <exception>

#include "ads/AdConstants.h"
#include "ads/AdsManager.h"
#include "analytics/DeviceSettingsManager.h"
#include "analytics/RemoteText.h"
#include "analytics/ZorbAnalysisManager.h"
#include "analytics/ZorbRemoteConfig.h"
#include "platform/engine/log.h"
#include "platform/storage/json.h"

using vb::Debug;

namespace {

// Remote documents can be long; a log line shows this much of one.
constexpr size_t kDocumentLogLimit = 2000;

// Wall-clock seconds as "2026-01-01 00:00:00 UTC".
std::string TimeText(double wallSeconds) {
  // Converting NaN, infinity or an out-of-range double to an integer is undefined, so non-finite
  // times stop here.
  if (!std::isfinite(wallSeconds)) return "unknown";
  const std::time_t t = static_cast<std::time_t>(wallSeconds);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return "unknown";
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return buf;
}

// Rethrowing is the way to reach the text of a held exception. The pointer must not be null; the
// callers pass current_exception() from inside a catch block.
std::string What(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
  }
  return "unknown exception";
}

// The entry's field for its type takes the value; false (the entry as it
// was, one warning) when the value does not read as that type.
bool Store(FirebaseRemoteData& entry, const std::string& key, const vb::ConfigValue& value) {
  // Logs the reason and returns false, so that each check can refuse in one return statement
  // before the entry is touched.
  auto refuse = [&](const char* why) {
    Debug::LogWarning("Remote entry '" + entry.name + "' kept its value: key '" + RemoteText::ForLog(key, 100) +
                      "' value '" + RemoteText::ForLog(value.StringValue(), 200) + "' " + why + ".");
    return false;
  };
  switch (entry.type) {
    case FirebaseRemoteData::DataType::NUMBER: {
      const auto d = value.DoubleValue();
      if (!d || !std::isfinite(*d)) return refuse("is not a finite number");
      // The fraction is cut before the range check, so 2147483647.9 is stored as 2147483647 and
      // -3.7 as -3, while 2147483648 is refused. Without the check the cast below would be
      // undefined.
      const double t = std::trunc(*d);
      if (t < -2147483648.0 || t > 2147483647.0) return refuse("is outside the 32-bit range");
      entry.DefaultValue_Number = static_cast<int32_t>(t);
      return true;
    }
    case FirebaseRemoteData::DataType::STRING: entry.DefaultValue_String = value.StringValue(); return true;
    case FirebaseRemoteData::DataType::BOOLEAN: {
      const auto b = value.BooleanValue();
      if (!b) return refuse("is not a boolean");
      entry.DefaultValue_Boolean = *b;
      return true;
    }
    case FirebaseRemoteData::DataType::JSON:
      // Only the syntax is checked; a document with unexpected fields is still stored.
      if (!vb::Json::accept(value.StringValue())) return refuse("is not JSON");
      entry.DefaultValue_Json = value.StringValue();
      return true;
  }
  return refuse("has an unknown entry type");
}

}  // namespace

// Offers the local device settings as two JSON entries, so that a fetch can replace them. Without
// a device manager or settings no entry is added.
void ZorbAnalysisManager::SetupPluginRemoteData() {
  DeviceSettingsManager* device = GetComponent<DeviceSettingsManager>();
  if (!device) return;
  // The copy is made when the ad controller starts, after this first frame;
  // it is made from the template, so the template gives the same defaults.
  AdsSettings* settings = device->_adsSettings ? device->_adsSettings.get() : device->_adsSettingsPrefab.get();
  if (!settings) return;

  remote_adsSettings = std::make_shared<FirebaseRemoteData>();
  remote_adsSettings->type = DataType::JSON;
  remote_adsSettings->name = "Device_Settings";
  remote_adsSettings->DefaultValue_Json = vb::JsonUtility::ToJson(settings->deviceSettings);
  remote_adsSettings->onFetched.Clear();
  remote_adsSettings->onFetched += vb::Bind<&ZorbAnalysisManager::OnFetchAdsSettings>(this);
  // An entry without a default document stays out of remote_Data and therefore receives no remote
  // value.
  if (remote_adsSettings->DefaultValue_Json.empty()) {
    Debug::LogError("Json Devices Formatting Failed");
  } else {
    remote_Data.push_back(remote_adsSettings);
    Debug::Log("Defaul Device Json Settings " + remote_adsSettings->DefaultValue_Json);
  }

  remote_LowEndDevices = std::make_shared<FirebaseRemoteData>();
  remote_LowEndDevices->name = "LowEndDevices";
  remote_LowEndDevices->type = DataType::JSON;
  remote_LowEndDevices->DefaultValue_Json = vb::JsonUtility::ToJson(settings->lowEndDevices);
  remote_LowEndDevices->onFetched.Clear();
  remote_LowEndDevices->onFetched += vb::Bind<&ZorbAnalysisManager::OnFetchLowEndDevicesSettings>(this);
  if (remote_LowEndDevices->DefaultValue_Json.empty()) {
    Debug::LogError("Json Low End Formatting Failed");
  } else {
    remote_Data.push_back(remote_LowEndDevices);
    Debug::Log("Defaul Low End Json Settings " + remote_LowEndDevices->DefaultValue_Json);
  }
}

void ZorbAnalysisManager::FetchFireBase() {
  try {
    // The returned task is not needed: the continuation attached inside handles the answer. The
    // catch below covers what is thrown while starting.
    FetchDataAsync();
  } catch (...) {
    Debug::Log(What(std::current_exception()));
    // No answer will come: the ads go on from the defaults now.
    currentFetch_ = 0;
    FetchFailed();
  }
}

vb::Task<vb::TaskDone> ZorbAnalysisManager::FetchDataAsync() {
  // Numbers start at 1, which leaves 0 free for "none". If fetch 2 starts before fetch 1 answers,
  // currentFetch_ is 2, and both the answer and the limit of fetch 1 find a foreign number and
  // stop.
  const int fetch = ++fetchSerial_;
  vb::Task<vb::TaskDone> task = vb::RemoteConfig::FetchAsync(0);
  // Set before the continuation is attached, because the continuation compares against it.
  currentFetch_ = fetch;
  // The answer may come after this component is gone, so the continuation holds a Ref and tests it
  // instead of using a bare this.
  vb::Ref<ZorbAnalysisManager> self = this;
  task.ContinueWithOnMainThread([self, fetch](vb::Task<vb::TaskDone> t) {
    if (!self) return;
    if (self->currentFetch_ != fetch) {
      Debug::Log("A remote config fetch answered after its limit; the answer is ignored.");
      return;
    }
    self->FetchComplete(t);
  });
  StartCoroutine(FetchLimit(fetch));
  return task;
}

// One limit spans both fetch and activation, since currentFetch_ keeps its number until the
// activation answers.
vb::Routine ZorbAnalysisManager::FetchLimit(int fetch) {
  co_await vb::WaitForSecondsRealtime(fetchTimeout);
  if (currentFetch_ != fetch) co_return;
  // Cleared before FetchFailed raises its event: a handler may start a new fetch, whose number
  // must not be wiped afterwards.
  currentFetch_ = 0;
  Debug::LogWarning("The remote config fetch gave no answer within " + std::to_string(static_cast<int>(fetchTimeout)) +
                    " s; it counts as failed.");
  FetchFailed();
}

void ZorbAnalysisManager::FetchFailed() {
  Debug::Log(AdConstants::Colorize("Firebase Local Json Activated", "Red", true));
  OnRemoteConfigInitialized();
}

void ZorbAnalysisManager::FetchComplete(vb::Task<vb::TaskDone> task) {
  // Remembered for the catch block, which uses it to tell whether this fetch was still open when
  // something threw. If FetchFailed itself threw, currentFetch_ is already 0 and the event is not
  // raised a second time.
  const int fetch = currentFetch_;
  try {
    if (task.IsCanceled())
      Debug::Log("Fetch canceled.");
    else if (task.IsFaulted())
      Debug::Log("Fetch encountered an error.");
    else if (task.IsCompleted())
      Debug::Log("Fetch completed successfully!");

    // The task's state above is only logged; the status reported here decides what happens next.
    const vb::ConfigInfo info = vb::RemoteConfig::Info();
    switch (info.lastFetchStatus) {
      case vb::LastFetchStatus::Success: {
        vb::Ref<ZorbAnalysisManager> self = this;
        // currentFetch_ stays set during the activation so that the limit still applies. info is
        // captured by value, so the fetch time logged later is the one read here.
        vb::RemoteConfig::ActivateAsync().ContinueWithOnMainThread([self, fetch, info](vb::Task<bool> t) {
          if (!self) return;
          if (self->currentFetch_ != fetch) {
            Debug::Log("A remote config activation answered after its limit; the answer is ignored.");
            return;
          }
          self->currentFetch_ = 0;
          self->OnActivated(t, info);
        });
        return;
      }
      case vb::LastFetchStatus::Failure:
        currentFetch_ = 0;
        FetchFailed();
        if (info.lastFetchFailureReason == vb::FetchFailureReason::Throttled)
          Debug::Log("Fetch throttled until " + TimeText(info.throttledEndTime));
        else if (info.lastFetchFailureReason == vb::FetchFailureReason::Error)
          Debug::Log("Fetch failed for unknown reason");
        return;
      case vb::LastFetchStatus::Pending:
        currentFetch_ = 0;
        Debug::Log("Latest Fetch call still pending.");
        return;
    }
  } catch (...) {
    const std::string why = What(std::current_exception());
    Debug::Log(why);
    // The defaults stay; the ads must not wait for a remote config that will not come.
    if (currentFetch_ == fetch && fetch != 0) {
      currentFetch_ = 0;
      FetchFailed();
    }
  }
}

void ZorbAnalysisManager::OnActivated(vb::Task<bool> task, vb::ConfigInfo info) {
  if (!task.IsCompletedSuccessfully()) {
    Debug::LogWarning(std::string("Remote config activation ") + (task.IsCanceled() ? "was cancelled" : "failed") +
                      (task.Exception().empty() ? "" : ": " + RemoteText::ForLog(task.Exception(), 200)) +
                      "; the values in use stay.");
    FetchFailed();
    return;
  }
  // False is not a failure: the active values are still handed out below.
  if (!task.Result()) Debug::Log("Remote config activation: nothing new; the active values stay in use.");
  Debug::Log("Remote data loaded and ready (last fetch time " + TimeText(info.fetchTime) + ").");
  // The order matters: entries, ad controller and flags take the new values first, then the event
  // lets its handlers start the banners with them.
  OnRemoteDataFetched();
  ZorbRemoteConfig::FetchRemoteVariables();
  OnRemoteConfigInitialized();
}

// What is thrown here ends in the log, so OnActivated still goes on to the flags and the event.
void ZorbAnalysisManager::OnRemoteDataFetched() {
  try {
    // A copy: a handler may activate or clear the values while they are handed out.
    const std::map<std::string, vb::ConfigValue> values = vb::RemoteConfig::AllValues();
    // Copied as well, so a handler may change remote_Data during the loop; the shared pointers
    // keep the entries alive.
    const auto entries = remote_Data;
    for (const auto& [key, value] : values) {
      // The empty key is in every name; it names no entry.
      if (key.empty()) continue;
      for (const auto& entry : entries) {
        // The key is sought inside the entry's name, not the reverse. "Device_Settings" thus takes
        // the keys "Device_Settings", "Device" and "Settings"; the map hands keys out in sorted
        // order, so the last match that reads stays.
        if (!entry || entry->name.find(key) == std::string::npos) continue;
        try {
          // The handler runs only when the value was stored.
          if (Store(*entry, key, value)) entry->onFetched(*entry);
        } catch (...) {
          Debug::LogWarning("Remote entry '" + entry->name + "' failed on key '" + RemoteText::ForLog(key, 100) +
                            "': " + What(std::current_exception()) + "; the other keys go on.");
        }
      }
    }
    // The controller gets the whole map, including values that the entries refused or that matched
    // none.
    if (AdController::instance) AdController::instance->OnFirebaseCompleteFetching(values);
    Debug::Log(AdConstants::Colorize("Custom Firebase Fetched", "green", true));
  } catch (...) {
    const std::string why = What(std::current_exception());
    Debug::Log(why);
    Debug::Log(AdConstants::Colorize("Firebase Local Json Activated Reason:" + why, "red", true));
  }
}

// Only the log line is shortened; the device manager receives the whole document.
void ZorbAnalysisManager::OnFetchAdsSettings(FirebaseRemoteData& entry) {
  Debug::Log(AdConstants::Colorize(
      "Android Ads Settings Fetched Sucessfully Data: " + RemoteText::ForLog(entry.DefaultValue_Json, kDocumentLogLimit),
      "green", true));
  if (DeviceSettingsManager* device = GetComponent<DeviceSettingsManager>())
    device->deviceSettingsJson = entry.DefaultValue_Json;
}

void ZorbAnalysisManager::OnFetchLowEndDevicesSettings(FirebaseRemoteData& entry) {
  Debug::Log(AdConstants::Colorize("Low End Devices Ads Settings Fetched Sucessfully Data: " +
                                       RemoteText::ForLog(entry.DefaultValue_Json, kDocumentLogLimit),
                                   "green", true));
}

void ZorbAnalysisManager::ShowBannerOnIntialization() {
  if (!adController || !adController->showBannerOnIntialization) return;
  AdsManager::ShowBannerAD("BannerOnStart");
  // Each later fetch raises the event again; clearing the flag keeps this to one start banner.
  adController->showBannerOnIntialization = false;
}
