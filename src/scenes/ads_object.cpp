/*
 * Assembles a single object carrying the ad controller, the review component and the banner
 * manager, and hands its root to the caller. The controller's settings are filled in here,
 * including a reference to a loading panel built on a child canvas.
 */
#include "scenes/ads_object.h"

#include "ads/AdController.h"
#include "ads/InappReviewManager.h"
#include "ads/ZorbAdmobManager.h"
#include "scenes/ui_kit.h"

namespace vb {
namespace {

// Above every scene canvas; the simulated ads draw above this.
constexpr int kLoadingCanvasOrder = 500;

// The canvas becomes a child of the ad object, so it shares that object's lifetime. The panel is
// returned hidden.
GameObject* BuildLoadingPanel(Transform* parent) {
  Canvas* canvas = SceneCanvas("AdLoadingCanvas", kLoadingCanvasOrder);
  canvas->transform()->SetParent(parent, false);
  GameObject* panel = ScreenPanel(canvas->transform(), "adLoadingPanel", {0, 0, 0, 0.85f});
  Label(panel->transform(), "Text", "Loading Ad...", 72, {900, 120}, {0, 0});
  panel->SetActive(false);
  return panel;
}

}  // namespace

GameObject* BuildAdsObject() {
  GameObject* go = GameObject::Create(kAdsObjectName);
  auto* ads = go->AddComponent<AdController>();
  // The player never meets the SDK's debugger.
  ads->adStatus = AdController::AdStatus::Live;
  ads->showBannerOnIntialization = true;
  ads->bannerPosition = BannerPosition::BottomCenter;
  ads->NativeBannerPos = AdViewPosition::CenterLeft;
  ads->adLoadingPanel = BuildLoadingPanel(go->transform());
  go->AddComponent<InappReviewManager>();
  go->AddComponent<ZorbAdmobManager>();
  return go;
}

}  // namespace vb
