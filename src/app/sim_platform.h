// sim_platform.h: every simulated piece outside the game, made from one
// scenario and installed as the current SDKs, dialogs and device while it
// lives (the app makes one for every run; tests may too).
//
//   vb::SimScenario scenario;                  // or LoadSimScenario(...)
//   vb::SimPlatform sims(scenario, seed);      // MediationSdk::Current() is sims.mediation, ...
//   sims.push.Push("Title", "Body");           // the services too: RemoteConfigService::Current() is sims.remote
//
// The permission answers are remembered in the current engine's data
// folder ("permissions.json"), when it has one, as a phone remembers them.
// The seed is the scenario's own when it has one, else the one given. A
// headless run has no one at the screen: unless the scenario sets
// mediation.viewer, a viewer closes each interactive ad half a second after
// it may, so the run goes on.
#pragma once

#include <cstdint>

#include "app/sim_scenario.h"
#include "platform/services/sim_analytics.h"
#include "platform/services/sim_crash_collection.h"

namespace vb {

class SimPlatform {
 public:
  static constexpr double kHeadlessViewerSeconds = 0.5;
  SimPlatform(const SimScenario& scenario, uint32_t seed, bool headless = false);

  SimDevice device;
  SimNetwork network;
  SimMediationSdk mediation;
  SimBannerSdk bannerSdk;
  SimNativeAds nativeAds;
  SimDialogs dialogs;
  SimReview review;
  // The services and the Android bridge.
  SimDependencyCheck dependencies;
  SimRemoteConfig remote;
  SimAnalytics analytics;
  SimPushMessaging push;
  SimCrashCollection crash;
  SimAndroidBridge android;
  // The URL opener while it lives (a window's own opener replaces it while attached).
  SimBrowser browser;
};

}  // namespace vb
