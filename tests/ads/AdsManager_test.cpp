// The placement facade: AdsManager and the game's MyAdsManager over it.
#include "ads/AdsManager.h"

#include <memory>

#include "ads/AdController.h"
#include "ads/AdsAnalytics.h"
#include "ads/AdsCountry.h"
#include "ads/MyAdsManager.h"
#include "ads/ZorbAdmobManager.h"
#include "engine_fixture.h"
#include "fake_banner_sdk.h"
#include "fake_mediation_sdk.h"
#include "platform/engine/log.h"

using vb::GameObject;
using vb::LogCapture;
using Strings = std::vector<std::string>;

namespace {

// Records custom events only, enough to tell an event that was sent from one that was merely
// logged.
struct FakeAnalytics : vb::MonoBehaviour, AdsAnalytics {
  Strings events;
  void CustomEvent(const std::string& e) override { events.push_back(e); }
};

// Written by the facade after the controller has been asked, whatever the outcome, so its presence
// does not mean that an ad was shown.
const std::string kRewardedLine = "======================= SHOW REWARDED AD =======================";
const std::string kInterLine = "======================= Show Interstitial =======================";

// Starts with no controller, banner manager or analytics; each test adds the parts it needs. The
// controllers added here are never started, so they have no ad loaded and refuse rewarded and
// interstitial requests.
class AdsFacadeTest : public EngineTest {
 protected:
  // These statics outlive a test and would make the next one see a controller or country it did
  // not set. It is also called by hand between rounds of a loop, so it must be repeatable.
  void TearDown() override {
    AdController::instance.reset();
    ZorbAdmobManager::instance.reset();
    AdsAnalytics::Register(nullptr, nullptr);
    AdsCountry::russiaCountry = false;
  }
  AdController* AddController() {
    auto* c = GameObject::Create("AdController")->AddComponent<AdController>();
    vb::Debug::SetFilter(vb::LogLevel::Info);  // the controller narrows it when created
    AdController::instance = c;
    return c;
  }
  std::shared_ptr<vb::BannerView> AddAdmobBanner() {
    auto* m = GameObject::Create("ZorbAdmobManager")->AddComponent<ZorbAdmobManager>();
    ZorbAdmobManager::instance = m;
    // The view is put in directly, without initialising the banner SDK. The caller shares
    // ownership, so shown() and destroyed() can still be read after the manager lets go of it.
    m->bannerView = std::make_shared<vb::BannerView>();
    return m->bannerView;
  }
  FakeAnalytics* AddAnalytics() {
    auto* a = GameObject::Create("Analytics")->AddComponent<FakeAnalytics>();
    AdsAnalytics::Register(a, a);
    return a;
  }
};

}  // namespace

TEST_F(AdsFacadeTest, WithoutAControllerARewardedRequestRewardsAtOnceAndOnce) {
  int rewards = 0;
  MyAdsManager::ShowRewarded("Get_Houses_Formats", [&] { ++rewards; });
  EXPECT_EQ(rewards, 1);
  // A frame is run to catch a second grant that was put off instead of made at once.
  engine.Step();
  EXPECT_EQ(rewards, 1);

  // The facade proper does the same between its two lines.
  LogCapture cap;
  Strings seen;
  AdsManager::ShowRewardedVideo("Get_Avatars", [&] { seen.push_back("reward"); });
  for (const auto& t : cap.Texts()) seen.push_back(t);
  EXPECT_EQ(cap.Texts(), (Strings{"Ad Placement: Get_Avatars", kRewardedLine}));
  EXPECT_EQ(seen.front(), "reward");
  // One reward plus two log lines makes 3, so a repeated reward or an extra line would show here.
  EXPECT_EQ(seen.size(), 3u);

  // Without a reward action nothing runs and nothing breaks.
  cap.Clear();
  // With no controller this call ends before AdsManager is reached, whose two lines would
  // otherwise appear, as they do for the direct call below.
  MyAdsManager::ShowRewarded("Get_Avatars", {});
  EXPECT_TRUE(cap.Texts().empty());
  AdsManager::ShowRewardedVideo("Get_Avatars", {});
  EXPECT_EQ(cap.Texts(), (Strings{"Ad Placement: Get_Avatars", kRewardedLine}));
  // Availability agrees with the instant grant: with no controller a rewarded request succeeds, so
  // it is reported as available. Interstitials report the opposite in that state.
  EXPECT_TRUE(MyAdsManager::IsRewardedAdAvailable());
}

TEST_F(AdsFacadeTest, WithoutAControllerOnlyTheMrecLinesAreWritten) {
  auto view = AddAdmobBanner();
  auto* analytics = AddAnalytics();
  LogCapture cap;
  MyAdsManager::ShowInterstitial("Inter_Setting");
  AdsManager::ShowInterstitialAD("Inter_Build_clk");
  MyAdsManager::ShowBanner();
  AdsManager::ShowBannerAD("BannerOnStart");
  MyAdsManager::HideBanner();
  AdsManager::DestroyBannerAD();
  MyAdsManager::PromptRateMenu();
  EXPECT_TRUE(cap.Texts().empty());
  // The banner manager and its view exist here, yet show and destroy leave the view alone: without
  // a controller the facade stops before it reaches the banner SDK.
  EXPECT_FALSE(view->shown());
  EXPECT_FALSE(view->destroyed());
  EXPECT_FALSE(AdsManager::IsInterstitialAvailable());

  MyAdsManager::ShowMrec("Complete_mrec");
  MyAdsManager::HideMrec();
  AdsManager::DestroyMRecAD();
  MyAdsManager::CustomEvent("Rate_US_5_Star");
  EXPECT_EQ(cap.Texts(), (Strings{"======================= Show Max MREC =======================",
                                  "======================= Hide Max MRec =======================",
                                  "======================= Destroy Max MRec =======================",
                                  "Events: Rate_US_5_Star"}));
  // No controller: the event is only logged, not sent.
  EXPECT_TRUE(analytics->events.empty());
}

TEST_F(AdsFacadeTest, WithAControllerRequestsAreForwardedNotGranted) {
  AddController();
  auto* analytics = AddAnalytics();
  LogCapture cap;
  int rewards = 0;
  MyAdsManager::ShowRewarded("Get_Character_Pnl", [&] { ++rewards; });
  // The controller decides; with no ad loaded it says so between the facade's lines and grants nothing.
  EXPECT_EQ(rewards, 0);
  // The facade's placement line comes first and its closing line last; the two between are the
  // controller's, which runs within the same call.
  EXPECT_EQ(cap.Texts(), (Strings{"Ad Placement: Get_Character_Pnl", "-------- Rewarded Ad is not ready yet --------",
                                  "-------- No Rewarded Ad Available --------", kRewardedLine}));
  EXPECT_FALSE(MyAdsManager::IsRewardedAdAvailable());

  cap.Clear();
  MyAdsManager::ShowInterstitial("Inter_Setting");
  MyAdsManager::CustomEvent("Session_1_Minutes");
  EXPECT_EQ(cap.Texts(), (Strings{"Inter Ad Placement: Inter_Setting", "-------- Interstitial Ad is not ready yet --------",
                                  kInterLine, "Events: Session_1_Minutes"}));
  EXPECT_EQ(analytics->events, Strings{"Session_1_Minutes"});
  EXPECT_FALSE(AdsManager::IsInterstitialAvailable());
}

// Neither static is reset by hand after the Destroy calls, so the facade itself has to notice that
// the objects behind them are gone.
TEST_F(AdsFacadeTest, ADestroyedControllerOrAnalyticsCountsAsAbsent) {
  auto* c = AddController();
  auto* analytics = AddAnalytics();
  vb::Object::Destroy(analytics);
  engine.Step();
  // The controller is still alive at this point, so the event would be sent on; only the check on
  // the analytics object stops it.
  MyAdsManager::CustomEvent("gone");  // must not reach the destroyed manager
  vb::Object::Destroy(c->gameObject());
  engine.Step();
  int rewards = 0;
  MyAdsManager::ShowRewarded("Get_Env_Weapons", [&] { ++rewards; });
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(MyAdsManager::IsRewardedAdAvailable());
}

TEST_F(AdsFacadeTest, TheBannerComesFromTheBannerSdkUnlessTheCountryAsksForMediation) {
  AddController();
  auto view = AddAdmobBanner();
  LogCapture cap;
  MyAdsManager::ShowBanner();
  EXPECT_TRUE(view->shown());
  MyAdsManager::HideBanner();
  EXPECT_FALSE(view->shown());
  AdsManager::DestroyBannerAD();
  EXPECT_TRUE(view->destroyed());
  EXPECT_EQ(ZorbAdmobManager::instance->bannerView, nullptr);
  // Without a view (or a manager) only the lines are written.
  MyAdsManager::HideBanner();
  ZorbAdmobManager::instance.reset();
  MyAdsManager::ShowBanner();
  // Five lines for five calls: show, hide, destroy, hide without a view, show without a manager.
  // Destroying writes the same line as hiding, which accounts for the three hide lines in a row.
  EXPECT_EQ(cap.Texts(), (Strings{"======================= Show Admob Banner =======================",
                                  "======================= Hide Admob Banner =======================",
                                  "======================= Hide Admob Banner =======================",
                                  "======================= Hide Admob Banner =======================",
                                  "======================= Show Admob Banner ======================="}));

  cap.Clear();
  auto other = AddAdmobBanner();
  // The country is read on each call, so the switch takes effect at once. On this route destroying
  // the banner writes the controller's hide lines again, and the banner SDK's view is never shown.
  AdsCountry::russiaCountry = true;
  MyAdsManager::ShowBanner();
  MyAdsManager::HideBanner();
  AdsManager::DestroyBannerAD();
  EXPECT_FALSE(other->shown());
  // The controller's own lines come first: it shows and hides the mediation banner.
  EXPECT_EQ(cap.Texts(), (Strings{"-------- Showing Banner ad --------",
                                  "======================= Show Max Banner =======================",
                                  "-------- Hiding Banner ad --------",
                                  "======================= Hide Max Banner =======================",
                                  "-------- Hiding Banner ad --------",
                                  "======================= Hide Max Banner ======================="}));
}

// "RU" after the banner SDK's start-up banner is up: that one goes before the mediation banner is asked for,
// and a view the banner SDK makes later, for a show asked for before, stays hidden.
TEST_F(AdsFacadeTest, ALateRussianAnswerLeavesOneBanner) {
  for (bool viewLater : {false, true}) {
    SCOPED_TRACE(viewLater ? "the banner SDK's view made after the answer" : "the banner SDK's banner up");
    // Both fakes live for one round only, so each round counts its calls from zero.
    FakeBannerSdk bannerSdk;
    FakeMediationSdk mediation;
    AddController();
    auto* manager = GameObject::Create("ZorbAdmobManager")->AddComponent<ZorbAdmobManager>();
    manager->InitializeAdMob();
    // Complete() answers the initialisation and lets the manager make its view. Held back until
    // after the switch, it leaves the first show request waiting when the country changes.
    if (!viewLater) bannerSdk.Complete();
    AdsManager::ShowBannerAD("BannerOnStart");
    AdsCountry::russiaCountry = true;
    // Changing the country asks for nothing by itself; the mediation banner is requested by the
    // next ShowBanner().
    EXPECT_EQ(mediation.Count("ShowBanner"), 0);
    MyAdsManager::ShowBanner();
    if (viewLater) bannerSdk.Complete();
    ASSERT_EQ(bannerSdk.views.size(), 1u);
    EXPECT_FALSE(bannerSdk.views[0]->shown());
    EXPECT_EQ(mediation.Count("ShowBanner"), 1);
    if (!viewLater) {
      EXPECT_TRUE(bannerSdk.views[0]->destroyed());
      EXPECT_EQ(manager->bannerView, nullptr);
    }
    // Both objects are destroyed while the round's fakes still exist. TearDown() then resets the
    // country, without which the second round's first banner request would already go to
    // mediation.
    vb::Object::Destroy(manager->gameObject());
    vb::Object::Destroy(AdController::instance->gameObject());
    engine.Step();
    TearDown();
  }
}

TEST_F(AdsFacadeTest, InstanceReportsAMissingController) {
  LogCapture cap;
  EXPECT_EQ(AdController::Instance(), nullptr);
  EXPECT_EQ(cap.Texts(), Strings{"AdController instance is null. Make sure the instance is initialized before accessing it."});
  auto* c = AddController();
  // Creating a controller writes lines of its own. They are dropped here so that the empty log
  // below speaks for Instance() alone.
  cap.Clear();
  EXPECT_EQ(AdController::Instance(), c);
  EXPECT_TRUE(cap.Texts().empty());
}
