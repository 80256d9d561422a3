// ads_object.h: the first scene's persistent ad object: the ad controller
// with this build's settings, the in-app review component, the banner SDK's
// manager, and the interstitial's loading panel on its own canvas above
// every scene's UI. The object survives scene loads; a second one (scene 0
// loaded again) removes itself.
//
//   AddServicesObject(BuildAdsObject());   // in scene 0's builder: the services start the controller
//   AdController::instance->ShowAd(...);
#pragma once

#include "platform/engine/object.h"

namespace vb {

// Name of the object; the panel is /AdController/AdLoadingCanvas/adLoadingPanel.
inline constexpr const char* kAdsObjectName = "AdController";

GameObject* BuildAdsObject();

}  // namespace vb
