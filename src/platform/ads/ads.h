// ads.h: the ad SDKs as the ad layer sees them. So far only the banner
// SDK's banner view is here (banner_view.h); the mediation SDK comes with
// the ad controller.
//
//   auto view = std::make_shared<vb::BannerView>();  view->Show();
#pragma once

#include "platform/ads/banner_view.h"
