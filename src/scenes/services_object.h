// services_object.h: the process-wide services on the first scene's
// persistent object: the services manager, the device-class settings with
// their template, the session milestones, the country check, the
// notification permission, the memory collection and the analytics file's
// writer on pause and quit.
//
//   vb::GameObject* ads = ...;            // the ad controller's object, kept across loads
//   AddServicesObject(ads);               // in scene 0's builder, after the controller is on it
//
// The object should carry the AdController already: the manager starts that
// one, and the controller's start-up finds the device settings beside it.
// Without one the services still start and analytics works; no ads start.
#pragma once

namespace vb {
class GameObject;
}
class AdsSettings;

// The template of device classes the game ships with: every format on for
// ordinary devices; devices at or below 2 GB of RAM, 512 MB of graphics
// memory or 20 % of battery are low-end (no MREC, static,
// rewarded-interstitial or app-open ads, 30 s between full-screen ads).
void FillDefaultAdsSettings(AdsSettings& settings);

void AddServicesObject(vb::GameObject* persistent);
