// ads.h: the ad SDKs as the ad layer sees them: the mediation SDK with its
// formats (mediation_sdk.h), the banner SDK's adaptive banner
// (banner_sdk.h, banner_view.h) and native ads in the world (native_ads.h).
// Each is an interface with a null implementation beside it (nothing loads,
// nothing calls back); sim_*.h are the simulations the app installs.
//
//   vb::MediationSdk& sdk = vb::MediationSdk::Current();
//   sdk.LoadInterstitial(unit);  if (sdk.IsInterstitialReady(unit)) sdk.ShowInterstitial(unit, "Inter_Setting");
#pragma once

#include "platform/ads/banner_sdk.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/ads/native_ads.h"
