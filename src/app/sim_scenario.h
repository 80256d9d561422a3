// sim_scenario.h: the --sim scenario: one JSON file for every simulated
// piece outside the game, read into the settings each simulation takes.
// docs/sim.md has the format, every member's default and a full example.
//
//   vb::SimScenario s;
//   std::string error;
//   if (!vb::LoadSimScenario(path, s, error)) { print error; exit 2; }
//   // error: "mediation.rewarded.loads[1].latency: a number of seconds, 0 or more"
//   vb::SimPlatform sims(s, options.seed);     // sim_platform.h installs them
//
// Every member is optional. An unknown member, a wrong type or a value out
// of range is an error naming the member by its path. Sections are parsed
// by the table in sim_scenario.cpp (SimSections): a new simulated piece
// adds its settings here and a row there; `raw` keeps the whole document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ads/sim_banner_sdk.h"
#include "platform/ads/sim_mediation_sdk.h"
#include "platform/ads/sim_native_ads.h"
#include "platform/device/sim_android_bridge.h"
#include "platform/device/sim_device.h"
#include "platform/dialogs/sim_browser.h"
#include "platform/dialogs/sim_dialogs.h"
#include "platform/dialogs/sim_review.h"
#include "platform/services/sim_dependency_check.h"
#include "platform/services/sim_push_messaging.h"
#include "platform/services/sim_remote_config.h"
#include "platform/engine/screen_area.h"

namespace vb {

struct SimScenario {
  std::optional<uint32_t> seed;  // none: --seed, else 1
  DeviceSimSettings device;
  // The device's screen: pixels a notch or rounded corners take from each edge.
  ScreenInsets safeArea;
  NetworkSimSettings network;
  MediationSimSettings mediation;
  BannerSdkSimSettings bannerSdk;
  NativeAdsSimSettings nativeAds;
  AlertSimSettings alert;
  ReviewSimSettings review;
  DependencySimSettings dependencies;
  RemoteSimSettings remote;
  PushSimSettings push;
  PermissionSimSettings permission;
  BrowserSimSettings browser;
  // Whether mediation.viewer was given (headless runs have a viewer unless it was).
  bool viewerSet = false;
  nlohmann::json raw = nlohmann::json::object();
};

// From JSON text; `error` names the place ("mediation.init.latency: ..." or
// "line 3, column 7: ...") when false.
bool ParseSimScenario(const std::string& text, SimScenario& out, std::string& error);
// From a file; the error then starts with the path.
bool LoadSimScenario(const std::string& path, SimScenario& out, std::string& error);

}  // namespace vb
