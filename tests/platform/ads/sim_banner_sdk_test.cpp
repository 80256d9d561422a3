// The simulated banner SDK and native ads: initialisation outcomes, views
// loading per script, impressions after their delay.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ads/sim_banner_sdk.h"
#include "platform/ads/sim_native_ads.h"
#include "platform/engine/collider.h"
#include "platform/sim_fixture.h"

namespace {

using Strings = std::vector<std::string>;

class SimBannerSdkTest : public SimTest {};

TEST_F(SimBannerSdkTest, InitialisationEndsAsScripted) {
  struct Case {
    vb::BannerSdkSimSettings::Init result;
    bool completes, throws;
  };
  for (Case c : {Case{vb::BannerSdkSimSettings::Init::Ok, true, false}, Case{vb::BannerSdkSimSettings::Init::Fail, false, false},
                 Case{vb::BannerSdkSimSettings::Init::Throw, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.result));
    vb::BannerSdkSimSettings s;
    s.initResult = c.result;
    s.initLatency = 0.2;
    // The script would fill every load, so a load that fails further down does so because the SDK
    // did not start.
    s.views.loads = {{0.1, true, vb::MaxErrorCode::NoFill}};
    vb::SimBannerSdk sdk(s);
    int completed = 0;
    bool threw = false;
    try {
      // Called through Current(), which has to hand out the simulator just constructed.
      vb::BannerSdk::Current().Initialize([&](vb::InitializationStatus) { ++completed; });
    } catch (const std::runtime_error&) {
      threw = true;
    }
    EXPECT_EQ(threw, c.throws);
    EXPECT_EQ(completed, 0);  // never inside the call
    RunFor(0.25);
    EXPECT_EQ(completed, c.completes ? 1 : 0);
    // A view of an SDK that did not start never loads.
    auto view = sdk.CreateBannerView("ab", sdk.GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(vb::AdSize::FullWidth),
                                     vb::AdPosition::Bottom);
    int loaded = 0, failed = 0;
    view->OnBannerAdLoaded += On(view->OnBannerAdLoaded, [&] { ++loaded; });
    view->OnBannerAdLoadFailed += On(view->OnBannerAdLoadFailed, [&](vb::LoadAdError) { ++failed; });
    view->LoadAd();
    // On a started SDK the 0.1 s load is answered within these 0.15 s; otherwise the view reports
    // one failure instead of staying silent.
    RunFor(0.15);
    EXPECT_EQ(loaded, c.completes ? 1 : 0);
    EXPECT_EQ(failed, c.completes ? 0 : 1);
  }
}

TEST_F(SimBannerSdkTest, ViewLoadsPerScriptAndIsDrawnOnlyWhileShownAndLoaded) {
  vb::BannerSdkSimSettings s;
  // One entry per LoadAd call: the first gets no fill, the second does, both after 0.3 s.
  s.views.loads = {{0.3, false, vb::MaxErrorCode::NoFill}, {0.3, true, vb::MaxErrorCode::NoFill}};
  vb::SimBannerSdk sdk(s);
  sdk.Initialize(nullptr);
  RunFor(0.3);
  // Must be set before the size is asked for, since FullWidth resolves to the engine's screen
  // width.
  engine.screenWidth = 1280;
  vb::AdSize size = sdk.GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(vb::AdSize::FullWidth);
  EXPECT_EQ(size.width, 1280);
  EXPECT_GE(size.height, 50);
  auto view = sdk.CreateBannerView("ab", size, vb::AdPosition::Bottom);
  int paid = 0;
  view->OnAdPaid += On(view->OnAdPaid, [&](vb::AdValue v) {
    ++paid;
    EXPECT_EQ(v.CurrencyCode, "USD");
  });
  // Showing before loading is allowed: the view remembers it, draws nothing while it has no ad and
  // appears once the second load succeeds.
  view->Show();
  view->LoadAd();
  RunFor(0.4);
  EXPECT_FALSE(engine.FindByPath("/SimAds/adaptiveBanner"));  // no fill yet
  view->LoadAd();
  RunFor(0.4);
  EXPECT_TRUE(engine.FindByPath("/SimAds/adaptiveBanner"));
  // Only the filled load pays.
  EXPECT_EQ(paid, 1);
  view->Hide();
  EXPECT_FALSE(engine.FindByPath("/SimAds/adaptiveBanner"));
  view->Destroy();
  // Destroy is final: the later Show is still traced as a call but leaves shown() false.
  view->Show();
  EXPECT_FALSE(view->shown());
  EXPECT_EQ(Names("bannerSdk"),
            (Strings{"call Initialize", "event InitializationComplete", "call GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth",
                     "call CreateBannerView", "call Show", "call LoadAd", "event LoadFailed", "call LoadAd", "event Loaded",
                     "event Paid", "call Hide", "call Destroy", "call Show"}));
}

class SimNativeAdsTest : public SimTest {};

TEST_F(SimNativeAdsTest, FetchGivesAnImpressionAfterItsDelayUnlessScriptedOtherwise) {
  vb::NativeAdsSimSettings s;
  // The first fetch gets its impression after 1 s; the last entry then repeats, so the second and
  // third fetch get none.
  s.fetches = {{true, 1.0}, {false, 0}};
  vb::SimNativeAds sdk(s);
  auto* holder = vb::GameObject::Create("exit")->AddComponent<vb::NativeAdHolder>();
  holder->placement = "exit_native";
  int impressions = 0;
  holder->OnAdImpression += On(holder->OnAdImpression, [&](vb::Object*, vb::NativeAdEventArgs a) {
    ++impressions;
    EXPECT_EQ(a.placement, "exit_native");
  });
  sdk.Fetch(holder);
  // 0.95 s is just short of the delay, and the next 0.1 s crosses it.
  RunFor(0.95);
  EXPECT_EQ(impressions, 0);
  RunFor(0.1);
  EXPECT_EQ(impressions, 1);
  sdk.Fetch(holder);  // the second and later: nothing shown
  sdk.Fetch(holder);
  RunFor(2);
  EXPECT_EQ(impressions, 1);
  // A holder gone before its impression gets none (and nothing crashes).
  vb::NativeAdsSimSettings d;
  vb::SimNativeAds fresh(d);
  auto* doomed = vb::GameObject::Create("doomed")->AddComponent<vb::NativeAdHolder>();
  fresh.Fetch(doomed);
  // The holder goes before any frame has run since the fetch, so no impression has come yet. The
  // check below wants the Fetch call to remain the last traced entry.
  vb::Object::Destroy(doomed->gameObject());
  RunFor(2);
  EXPECT_EQ(Names("nativeAds").back(), "call Fetch");
}

}  // namespace
