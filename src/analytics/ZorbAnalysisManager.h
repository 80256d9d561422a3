// ZorbAnalysisManager.h: the services manager of the first scene. It
// brings the services up at start (consent, the dependency check, crash
// collection, analytics, the push handlers), then starts the ad controller;
// it fetches and activates remote configuration, fills its remote entries,
// relays the values to the ad controller and has ZorbRemoteConfig read its
// flags; and it sends every analytics event of the game.
//
//   auto* m = persistent->AddComponent<ZorbAnalysisManager>();
//   m->adController = controller;                 // the one it starts
//   m->analyticsType = ZorbAnalysisManager::AnalyticsType::FIREBASE;
//   ...first frame: start-up; OnFirebaseInitialized; a fetch; OnRemoteConfigInitialized
//   if (ZorbAnalysisManager::Instance) ZorbAnalysisManager::Instance->CustomEvent("Session_5_Minutes");
//   int delay = ZorbAnalysisManager::FetchValue<int32_t>("adDelayTime_sdk", 10);
//
// Limits: the dependency check gets dependencyTimeout seconds of real time
// (then the services count as unavailable), a fetch with its activation
// fetchTimeout (then it counts as failed); a later answer is ignored. Each
// start-up step that throws logs one warning and the rest go on, so the ad
// controller is always started. A remote value that does not read as its
// entry's type leaves the entry as it was, with one warning.
//
// FetchValue returns the default when the key is absent or its value does not
// read as the default's kind (one warning names the key); supported kinds are
// bool, int32_t, std::string and std::vector<std::string>.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "ads/AdController.h"
#include "ads/AdsAnalytics.h"
#include "analytics/FirebaseRemoteData.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/services/push_messaging.h"
#include "platform/services/remote_config.h"
#include "platform/services/task.h"

class ZorbAnalysisManager : public vb::MonoBehaviour, public AdsAnalytics {
 public:
  enum class AnalyticsType : int32_t { ENGINE = 0, FIREBASE = 1, FACEBOOK = 2, NONE = 3, FIREBASE_AND_GAMEANALYTICS = 4 };
  using FirebaseRemoteData = ::FirebaseRemoteData;
  using DataType = FirebaseRemoteData::DataType;

  static inline vb::Ref<ZorbAnalysisManager> Instance;
  static ZorbAnalysisManager* instance();

  // Settings (the scene sets them).
  vb::Ref<AdController> adController;
  AnalyticsType analyticsType = AnalyticsType::ENGINE;
  std::vector<std::shared_ptr<FirebaseRemoteData>> remote_Data;
  vb::Event<> OnFirebaseInitialized;
  vb::Event<> OnRemoteConfigInitialized;
  // Start a fetch once the services have started (nothing else does).
  bool fetchOnFirebaseInitialized = true;
  float dependencyTimeout = 10;
  float fetchTimeout = 15;

  // Set only by a successful start-up.
  bool sendAnalytics = false;

  // Lifecycle.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Remote configuration.
  void FetchFireBase();
  void OnFetchAdsSettings(FirebaseRemoteData& entry);
  void OnFetchLowEndDevicesSettings(FirebaseRemoteData& entry);

  // Analytics events.
  void CustomEvent(const std::string& eventName) override;
  void AdAnalysis(AdController::BannerAdTypes adType) override;
  void AdAnalysis(AdController::AdType adType) override;
  void PaidAdAnalytics(const std::string& adString, const vb::MaxAdInfo& adInfo) override;

  template <class T>
  static T FetchValue(const std::string& name, T type);

 private:
  vb::Routine firebaseAnalysis();
  void SetupPluginRemoteData();
  vb::Task<vb::TaskDone> FetchDataAsync();
  void FetchComplete(vb::Task<vb::TaskDone> task);
  void OnActivated(vb::Task<bool> task, vb::ConfigInfo info);
  // The fetch's failure path: the defaults stay and remote configuration counts as ready.
  void FetchFailed();
  vb::Routine FetchLimit(int fetch);
  void OnRemoteDataFetched();
  void ShowBannerOnIntialization();
  void CallStartAdController();
  void InitializeBannerSdk();
  void AdAnalysis(const std::string& adType);
  void OnTokenReceived(const vb::PushMessaging* sender, const vb::TokenReceivedEventArgs& token);
  void OnMessageReceived(const vb::PushMessaging* sender, const vb::MessageReceivedEventArgs& message);
  // Runs `step`; what it throws is one warning naming `what`. True when it ran through.
  static bool Guarded(const char* what, const std::function<void()>& step);

  std::shared_ptr<FirebaseRemoteData> remote_adsSettings;
  std::shared_ptr<FirebaseRemoteData> remote_LowEndDevices;
  // The fetch waiting for its answer or its activation; 0 when none.
  int currentFetch_ = 0;
  int fetchSerial_ = 0;
  vb::PushMessaging* subscribedPush_ = nullptr;

  static void LogNotFound(const std::string& name);
  static void LogUnsupported();
  static bool ReadBool(const std::string& name, const vb::ConfigValue& value, bool type);
  static int32_t ReadInt(const std::string& name, const vb::ConfigValue& value, int32_t type);
  static std::string ReadString(const std::string& name, const vb::ConfigValue& value);
  static std::vector<std::string> ReadStringList(const std::string& name, const vb::ConfigValue& value,
                                                 const std::vector<std::string>& type);
};

template <class T>
T ZorbAnalysisManager::FetchValue(const std::string& name, T type) {
  const vb::ConfigValue* value = vb::RemoteConfig::GetValue(name);
  if (!value) {
    LogNotFound(name);
    return type;
  }
  if constexpr (std::is_same_v<T, bool>) {
    return ReadBool(name, *value, type);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return ReadInt(name, *value, type);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return ReadString(name, *value);
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    return ReadStringList(name, *value, type);
  } else {
    LogUnsupported();
    return type;
  }
}
