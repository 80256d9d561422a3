// ZorbAdmobManager.h: the banner SDK's adaptive banner at the bottom of the
// screen, used instead of the mediation banner outside the countries where
// the mediation SDK serves banners.
//
//   if (ZorbAdmobManager::instance) ZorbAdmobManager::instance->ShowBanner();
//
// For now it holds the banner view and the operations the facade calls;
// requesting and loading the banner come with the banner formats.
#pragma once

#include <memory>

#include "platform/ads/banner_view.h"
#include "platform/engine/object.h"

class ZorbAdmobManager : public vb::MonoBehaviour {
 public:
  static inline vb::Ref<ZorbAdmobManager> instance;
  // The current adaptive banner, or none.
  std::shared_ptr<vb::BannerView> bannerView;

  void ShowBanner();
  void HideBanner();
  // Destroys the banner view; the next ShowBanner needs a new one.
  void DestroyBanner();
};
