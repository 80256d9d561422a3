// ads_object.h: the first scene's persistent ad object: the ad controller
// with this build's settings, the in-app review component, the banner SDK's
// manager, and the interstitial's loading panel on its own canvas above
// every scene's UI. The object survives scene loads; a second one (scene 0
// loaded again) removes itself.
//
//   BuildAdsObject();                 // in scene 0's builder
//   AdController::instance->ShowAd(...);
//
// Until the services start the controller, this object does it on its first
// frame and stands in for "remote configuration ready" a moment later.
#pragma once

#include "platform/engine/object.h"

namespace vb {

// Name of the object; the panel is /AdController/AdLoadingCanvas/adLoadingPanel.
inline constexpr const char* kAdsObjectName = "AdController";
// How long after the start the stand-in treats remote configuration as ready.
inline constexpr float kRemoteReadyStandInSeconds = 1.5f;

GameObject* BuildAdsObject();

}  // namespace vb
