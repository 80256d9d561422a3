// fake_services.h: small fakes of the services for the analytics tests.
// Each installs itself while it lives. Tasks end only when the test says
// so; their continuations then run in a later frame, as with the real ones.
//
//   FakeDependencyCheck deps;            // CheckAndFixDependenciesAsync waits for...
//   deps.Answer(vb::DependencyStatus::Available);
//   FakeRemoteConfig remote;             // each fetch waits for...
//   remote.values = {{"Inter_Setting", "true"}};
//   remote.EndFetch(vb::LastFetchStatus::Success);
//   remote.EndActivation();              // activates `values`; false when nothing new
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/AdConstants.h"
#include "analytics/ZorbRemoteConfig.h"
#include "platform/device/android_bridge.h"
#include "platform/services/analytics_service.h"
#include "platform/services/crash_collection.h"
#include "platform/services/dependency_check.h"
#include "platform/services/push_messaging.h"
#include "platform/services/remote_config.h"

// Named apart from other tests' fakes, which may share these names.
namespace analytics_test {

class FakeDependencyCheck : public vb::DependencyCheck {
 public:
  FakeDependencyCheck() { SetCurrent(this); }
  ~FakeDependencyCheck() override { SetCurrent(nullptr); }

  vb::Task<vb::DependencyStatus> CheckAndFixDependenciesAsync() override {
    ++checks;
    // The count has already gone up here, so a check that throws is still seen in `checks`.
    if (throwOnCheck) throw std::runtime_error("the check is broken");
    // Repeated checks share this one source, so a single Answer settles the task each of them was
    // given.
    return source.Task();
  }
  void DefaultInstance() override { ++defaultInstances; }
  void Answer(vb::DependencyStatus s) { source.SetResult(s); }

  vb::TaskCompletionSource<vb::DependencyStatus> source;
  bool throwOnCheck = false;
  int checks = 0;
  int defaultInstances = 0;
};

class FakeRemoteConfig : public vb::RemoteConfigService {
 public:
  FakeRemoteConfig() { SetCurrent(this); }
  ~FakeRemoteConfig() override {
    // The active values are held by vb::RemoteConfig and not by this object. Without the Clear the
    // next test would start with this one's values already active.
    SetCurrent(nullptr);
    vb::RemoteConfig::Clear();
  }

  vb::Task<vb::TaskDone> FetchAsync(double cacheAge) override {
    // Thrown before anything is recorded, so a refused fetch leaves no entry and cacheAges[i]
    // keeps belonging to fetches[i].
    if (throwOnFetch) throw std::runtime_error("no remote config backend");
    cacheAges.push_back(cacheAge);
    // Each fetch has its own source. EndFetch settles just the newest, so an earlier one stays
    // pending when a second fetch starts.
    fetches.emplace_back();
    return fetches.back().Task();
  }
  vb::ConfigInfo Info() override { return info; }
  vb::Task<bool> ActivateAsync() override {
    activations.emplace_back();
    return activations.back().Task();
  }

  // Ends the last fetch with this status in the info.
  void EndFetch(vb::LastFetchStatus status, vb::FetchFailureReason reason = vb::FetchFailureReason::Error) {
    // The info is filled in before the task ends, so a continuation that reads Info() finds the
    // outcome of its own fetch.
    info.lastFetchStatus = status;
    info.lastFetchFailureReason = reason;
    // A fixed time keeps tests independent of the real clock. A failed fetch leaves the time of
    // the last good one in place.
    if (status == vb::LastFetchStatus::Success) info.fetchTime = 1767225600;
    fetches.back().SetResult({});
  }
  // Ends the last activation as the service would: `values` become active.
  void EndActivation() { activations.back().SetResult(vb::RemoteConfig::ActivateIfChanged(values)); }

  // Read when EndActivation runs, not when activation is asked for, so a test may still change it
  // in between.
  std::map<std::string, std::string> values;
  bool throwOnFetch = false;
  vb::ConfigInfo info;
  std::vector<double> cacheAges;
  std::vector<vb::TaskCompletionSource<vb::TaskDone>> fetches;
  std::vector<vb::TaskCompletionSource<bool>> activations;
};

// One object plays both analytics services, and keeps their events in separate lists so a test can
// tell which route an event took.
class FakeAnalytics : public vb::AnalyticsService, public vb::EngineAnalytics {
 public:
  FakeAnalytics() {
    // Both bases have a SetCurrent, so the calls must name the base; each fills a different slot.
    vb::AnalyticsService::SetCurrent(this);
    vb::EngineAnalytics::SetCurrent(this);
  }
  ~FakeAnalytics() override {
    vb::AnalyticsService::SetCurrent(nullptr);
    vb::EngineAnalytics::SetCurrent(nullptr);
  }
  struct Sent {
    std::string name;
    std::vector<vb::AnalyticsParameter> params;
  };

  void SetConsent(const std::map<vb::ConsentType, vb::ConsentStatus>& c) override {
    if (throwOnConsent) throw std::runtime_error("consent refused");
    // Replaced as a whole, not merged: types left out of a later call are gone from the record.
    consent = c;
  }
  void SetAnalyticsCollectionEnabled(bool on) override { collection = on; }
  // Stored with an empty parameter list, so both overloads share one list in the order of the
  // calls.
  void LogEvent(const std::string& name) override { events.push_back({name, {}}); }
  void LogEvent(const std::string& name, const std::vector<vb::AnalyticsParameter>& p) override {
    events.push_back({name, p});
  }
  void CustomEvent(const std::string& name, const std::map<std::string, std::string>& values) override {
    engineEvents.push_back({name, values});
  }

  bool throwOnConsent = false;
  std::map<vb::ConsentType, vb::ConsentStatus> consent;
  bool collection = false;
  std::vector<Sent> events;
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> engineEvents;
};

// Adds no behaviour of its own; it makes a push service present for code that looks for one.
class FakePush : public vb::PushMessaging {
 public:
  FakePush() { SetCurrent(this); }
  ~FakePush() override { SetCurrent(nullptr); }
};

class FakeCrash : public vb::CrashCollection {
 public:
  FakeCrash() { SetCurrent(this); }
  ~FakeCrash() override { SetCurrent(nullptr); }
  void SetCrashlyticsCollectionEnabled(bool on) override { enabled = on; }
  bool IsCrashlyticsCollectionEnabled() const override { return enabled; }
  bool enabled = false;
};

class FakeAndroid : public vb::AndroidBridge {
 public:
  FakeAndroid() { SetCurrent(this); }
  ~FakeAndroid() override { SetCurrent(nullptr); }
  std::optional<int> ApiLevel() override { return api; }
  // Gives the same answer for whatever permission is asked, using Android's own values: 0 for
  // granted, -1 for denied.
  int CheckSelfPermission(const std::string&) override { return granted ? 0 : -1; }
  void RequestPermissions(const std::vector<std::string>& p, int code) override {
    // A request is just noted. `granted` does not change by itself, so the test plays the user's
    // reply by setting it.
    requests.push_back(p);
    lastCode = code;
  }
  std::optional<int> api;
  bool granted = false;
  std::vector<std::vector<std::string>> requests;
  int lastCode = -1;
};

// The static switches a test may change, put back as they were.
class StaticsGuard {
 public:
  // Both structs are filled by position, so these lists must follow the order of their fields.
  // Neighbouring bools put in the wrong order would still compile and be restored into the wrong
  // switch.
  StaticsGuard()
      : remote_{ZorbRemoteConfig::Use_AppOpen_Ad, ZorbRemoteConfig::Rate_us_popup, ZorbRemoteConfig::adDelayTime_sdk,
                ZorbRemoteConfig::gameplay_timer_ad, ZorbRemoteConfig::Inter_Setting, ZorbRemoteConfig::deviceIds},
        ads_{AdConstants::isLowEndDevice,       AdConstants::limitAds,           AdConstants::showBannerAd,
             AdConstants::showAdaptiveBannerAd, AdConstants::showNativeBannerAd, AdConstants::showStaticAd,
             AdConstants::showInterstitialAd,   AdConstants::showRewardedAd,     AdConstants::showRewardedInterstitialAd,
             AdConstants::showApplovinAppOpen,  AdConstants::showAdmobAppOpen,   AdConstants::adDelay,
             AdConstants::IsAdWasShowing} {}
  // Runs also when a test stops at a failed assertion. A newly guarded switch needs a field, a
  // place in the constructor's list and a line here.
  ~StaticsGuard() {
    ZorbRemoteConfig::Use_AppOpen_Ad = remote_.useAppOpen;
    ZorbRemoteConfig::Rate_us_popup = remote_.rate;
    ZorbRemoteConfig::adDelayTime_sdk = remote_.delay;
    ZorbRemoteConfig::gameplay_timer_ad = remote_.timer;
    ZorbRemoteConfig::Inter_Setting = remote_.setting;
    ZorbRemoteConfig::deviceIds = remote_.ids;
    AdConstants::isLowEndDevice = ads_.lowEnd;
    AdConstants::limitAds = ads_.limit;
    AdConstants::showBannerAd = ads_.banner;
    AdConstants::showAdaptiveBannerAd = ads_.adaptive;
    AdConstants::showNativeBannerAd = ads_.native;
    AdConstants::showStaticAd = ads_.staticAd;
    AdConstants::showInterstitialAd = ads_.inter;
    AdConstants::showRewardedAd = ads_.rewarded;
    AdConstants::showRewardedInterstitialAd = ads_.rewardedInter;
    AdConstants::showApplovinAppOpen = ads_.appOpen;
    AdConstants::showAdmobAppOpen = ads_.admobAppOpen;
    AdConstants::adDelay = ads_.delay;
    AdConstants::IsAdWasShowing = ads_.wasShowing;
  }

 private:
  struct Remote {
    bool useAppOpen;
    int32_t rate, delay, timer;
    bool setting;
    std::vector<std::string> ids;
  } remote_;
  struct Ads {
    bool lowEnd, limit, banner, adaptive, native, staticAd, inter, rewarded, rewardedInter, appOpen, admobAppOpen;
    int32_t delay;
    bool wasShowing;
  } ads_;
};

}  // namespace analytics_test

using namespace analytics_test;
