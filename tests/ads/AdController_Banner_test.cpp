// The mediation banner and the MREC: their set-up calls, the MREC's
// computed position, the banner's reloads, and show or hide requests.
#include <cmath>
#include <cstdlib>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdsAnalytics.h"
#include "engine_fixture.h"
#include "fake_mediation_sdk.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

using vb::LogCapture;
using vb::LogLevel;
using Strings = std::vector<std::string>;
using BannerAdTypes = AdController::BannerAdTypes;
using Pos = AdController::CustomMrecPos;

namespace {

// Records the type of each reported load in order and drops custom events. It is a component as
// well as an AdsAnalytics, so the one object can be passed for both arguments of Register. The
// using line keeps the base's other AdAnalysis overloads visible, which the override below would
// otherwise hide.
struct FakeAnalytics : vb::MonoBehaviour, AdsAnalytics {
  std::vector<BannerAdTypes> loaded;
  using AdsAnalytics::AdAnalysis;
  void CustomEvent(const std::string&) override {}
  void AdAnalysis(BannerAdTypes type) override { loaded.push_back(type); }
};

// Each test drives one controller against a recording SDK: it calls the controller or raises an
// SDK event by hand, then compares the recorded calls, the flags and the captured log lines. The
// stored ads key, the AdConstants switches, the registered instance and the log filter live
// outside the fixture, so SetUp and TearDown put them back.
class AdControllerBannerTest : public EngineTest {
 protected:
  void SetUp() override {
    // With no stored value ads count as switched on, so this must go before a controller is set
    // up.
    vb::PlayerPrefs::DeleteKey("ADS_KEY");
    Fresh();
  }
  // Replaces the controller with a new one, as after the SDK's ready event.
  void Fresh() {
    // Null on the first call from SetUp. Later calls need the step after Destroy, so that the old
    // controller is gone before its successor subscribes; otherwise both would answer one SDK
    // event and the log counts would double.
    if (c) {
      vb::Object::Destroy(c->gameObject());
      engine.Step();
    }
    c = vb::GameObject::Create("AdController")->AddComponent<AdController>();
    AdController::instance = c;
    vb::Debug::SetFilter(LogLevel::Info);  // creation narrows it; these tests read plain lines
    // Set by hand, as no ready event is raised here; the banner's set-up does nothing without it.
    c->isSdkInitialized = true;
    // Drops whatever creation recorded, so Calls() holds only what the test itself causes.
    sdk.calls.clear();
  }
  void TearDown() override {
    vb::PlayerPrefs::DeleteKey("ADS_KEY");
    // These switches are static: a test that turned one off would otherwise switch the ad off for
    // the tests that follow.
    AdConstants::showBannerAd = true;
    AdConstants::showNativeBannerAd = true;
    AdController::instance.reset();
    AdsAnalytics::Register(nullptr, nullptr);
    vb::Debug::SetFilter(LogLevel::Info);
  }
  // Every recorded call as "Name a b c", in order.
  Strings Calls() const {
    Strings out;
    for (const auto& call : sdk.calls) {
      std::string s = call.name;
      for (const auto& a : call.args) s += " " + a;
      out.push_back(s);
    }
    return out;
  }
  const std::string banner = AdsIds::BannerAdUnitId();
  const std::string mrec = AdsIds::MRECBannerAdUnitId();
  FakeMediationSdk sdk;
  // Not owned: the component belongs to its GameObject, so the pointer is stale once that object
  // is destroyed and a step has run.
  AdController* c = nullptr;
};

}  // namespace

TEST_F(AdControllerBannerTest, BannerSetUpFollowsTheSettings) {
  // One row with all options off and one with all on. A smart banner takes the screen's width
  // (1080) in place of 320, an adaptive one adds the extra parameter, and the background choice
  // changes only the colour's last component, 0 or 1. The number after CreateBanner is the
  // position's: TopLeft gives 0, BottomCenter 7.
  struct Case {
    bool smart, adaptive, background;
    vb::BannerPosition position;
    Strings calls;
  };
  engine.screenWidth = 1080;
  const std::string u = banner;
  const Case cases[] = {
      {false, false, false, vb::BannerPosition::TopLeft,
       {"SetBannerWidth " + u + " 320.000000", "CreateBanner " + u + " 0", "SetBannerPlacement " + u + " Banner",
        "SetBannerBackgroundColor " + u + " 0.000000 0.000000 0.000000 0.000000"}},
      {true, true, true, vb::BannerPosition::BottomCenter,
       {"SetBannerWidth " + u + " 1080.000000", "CreateBanner " + u + " 7", "SetBannerPlacement " + u + " Banner",
        "SetBannerExtraParameter " + u + " adaptive_banner true",
        "SetBannerBackgroundColor " + u + " 0.000000 0.000000 0.000000 1.000000"}},
  };
  for (const Case& k : cases) {
    // Set-up runs once per controller, so each row needs a new one.
    Fresh();
    AdController* other = c;
    other->isSmartBanner = k.smart;
    other->isAdaptiveBanner = k.adaptive;
    other->shouldHaveBannerBg = k.background;
    other->bannerPosition = k.position;
    // Starts true so that the check below proves the set-up clears it.
    other->isBannerAdShowing = true;
    LogCapture cap;
    other->InitializeBannerAds();
    other->InitializeBannerAds();  // a second ready event sets up nothing more
    EXPECT_EQ(Calls(), k.calls);
    EXPECT_FALSE(other->isBannerAdShowing);
    EXPECT_EQ(cap.Texts(), Strings{"-------- Initializing Banner ad --------"});
    // Subscribed once: one loaded event, one line.
    cap.Clear();
    sdk.Banner.OnAdLoadedEvent(u, {});
    EXPECT_EQ(cap.Count("-------- Banner ad loaded --------"), 1);
  }
}

TEST_F(AdControllerBannerTest, NoBannerUnlessEveryConditionHolds) {
  enum Off { Master, UserSwitchedAdsOff, DeviceSwitch, NotReady };
  // Each pass breaks exactly one condition and leaves the other three holding, so a banner that
  // appears points at the one condition that was ignored.
  for (Off off : {Master, UserSwitchedAdsOff, DeviceSwitch, NotReady}) {
    Fresh();
    AdController* other = c;
    other->isSdkInitialized = off != NotReady;
    other->useBannerAd = off != Master;
    if (off == UserSwitchedAdsOff) vb::PlayerPrefs::SetInt("ADS_KEY", 0);
    AdConstants::showBannerAd = off != DeviceSwitch;
    LogCapture cap;
    other->InitializeBannerAds();
    // Raised although no banner was made: a handler subscribed before the conditions were tested
    // would log a line here.
    sdk.Banner.OnAdLoadedEvent(banner, {});
    EXPECT_TRUE(sdk.calls.empty()) << off;
    EXPECT_TRUE(cap.Texts().empty()) << off;  // nothing subscribed either
    // The query does not look at useBannerAd: with only that off it still answers true, while the
    // stored key, the static switch or an SDK that is not ready each make it false.
    EXPECT_EQ(other->IsBannerAdReadyToLoad(), off == Master) << off;
    // Restored inside the loop, or the next pass would have two conditions broken at once.
    vb::PlayerPrefs::DeleteKey("ADS_KEY");
    AdConstants::showBannerAd = true;
  }
}

TEST_F(AdControllerBannerTest, TheMrecIsSetUpAtItsAnchorWhateverTheSwitches) {
  // All three conditions that would stop a banner are broken here, yet the MREC is still created;
  // only the two queries at the end answer false.
  vb::PlayerPrefs::SetInt("ADS_KEY", 0);
  AdConstants::showNativeBannerAd = false;
  c->isSdkInitialized = false;
  c->NativeBannerPos = vb::AdViewPosition::BottomCenter;
  c->isMRECBannerAdShowing = true;
  LogCapture cap;
  c->InitializeMRecAds();
  c->InitializeMRecAds();
  EXPECT_EQ(Calls(), (Strings{"CreateMRec " + mrec + " 7", "SetMRecPlacement " + mrec + " MRec"}));
  EXPECT_FALSE(c->isMRECBannerAdShowing);
  EXPECT_EQ(cap.Texts(), Strings{"-------- Initializing MRec Banner Ad  --------"});
  EXPECT_FALSE(c->IsMRecBannerAdReadToLoad());
  EXPECT_FALSE(c->IsMRecBannerAdAvailable());
}

TEST_F(AdControllerBannerTest, ACustomMrecIsCentredAtItsEdgeOffset) {
  // Sizes are divided by the density first, and the MREC is 300 by 250 in those units. First row:
  // 1080 / 2 = 540 wide, so x = (540 - 300) / 2 = 120; 2160 / 2 = 1080 high, so y = 1080 - 250 -
  // 70 = 760. With bannerHeight set, 1.3 times the banner's height replaces the offset, so a
  // height of 0 counts as 60 and gives 1.3 * 60 = 78 at the top. A density of 0 or NaN counts as
  // 1.
  struct Case {
    Pos edge;
    bool bannerHeight;
    float offset, density;
    int w, h;
    float layoutHeight, x, y;
  };
  const Case cases[] = {
      {Pos::Bottom, false, 70, 2, 1080, 2160, 50, 120, 760},
      {Pos::Bottom, true, 70, 2, 1080, 2160, 50, 120, 765},   // 830 - 1.3 * 50
      {Pos::Bottom, true, 70, 2, 1080, 2160, 0, 120, 752},    // no banner height yet: 60
      {Pos::Top, true, 70, 2, 1080, 2160, 0, 120, 78},
      {Pos::Top, true, 70, 3, 1080, 2160, 100, 30, 130},
      {Pos::Top, false, 35, 2, 1080, 2160, 50, 120, 35},
      {Pos::Top, false, 70, 0, 1280, 720, 50, 490, 70},       // no density: 1
      {Pos::Bottom, false, 70, 0, 1280, 720, 50, 490, 400},
      {Pos::Bottom, false, 70, NAN, 1280, 720, 50, 490, 400},
  };
  for (const Case& k : cases) {
    c->customMrecPosition = true;
    c->MrecPosition = k.edge;
    c->useBannerHeightForMrecOffset = k.bannerHeight;
    c->mrecOffset = k.offset;
    sdk.density = k.density;
    sdk.bannerLayout.height = k.layoutHeight;
    engine.screenWidth = k.w;
    engine.screenHeight = k.h;
    sdk.calls.clear();
    // Unlike InitializeMRecAds this creates a view on every call, so one controller serves all the
    // rows.
    c->CreateMrecAtCustomPos();
    const auto* call = sdk.Last("CreateMRecAt");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args[0], mrec);
    // The recorded arguments are text, hence atof. The streamed pointer difference is the row's
    // index, which works because k refers into the array itself.
    EXPECT_NEAR(std::atof(call->args[1].c_str()), k.x, 1e-3) << &k - cases;
    EXPECT_NEAR(std::atof(call->args[2].c_str()), k.y, 1e-3) << &k - cases;
  }
  // W and H are the safe area's: a notch's inset leaves the same answer as a screen without it.
  engine.screenArea.safeInsets = {0, 0, 0, 100};
  engine.screenWidth = 1080;
  // 2260 less the inset of 100 is 2160, the height in the first row, so the same 120 and 760 are
  // expected.
  engine.screenHeight = 2260;
  c->MrecPosition = Pos::Bottom;
  c->useBannerHeightForMrecOffset = false;
  c->mrecOffset = 70;
  sdk.density = 2;
  sdk.calls.clear();
  c->CreateMrecAtCustomPos();
  ASSERT_NE(sdk.Last("CreateMRecAt"), nullptr);
  EXPECT_NEAR(std::atof(sdk.Last("CreateMRecAt")->args[1].c_str()), 120, 1e-3);
  EXPECT_NEAR(std::atof(sdk.Last("CreateMRecAt")->args[2].c_str()), 760, 1e-3);
  engine.screenArea.safeInsets = {};
  // The set-up takes the custom path when asked.
  sdk.calls.clear();
  // customMrecPosition is still true from the loop, which is what selects this path.
  c->InitializeMRecAds();
  EXPECT_EQ(sdk.Count("CreateMRecAt"), 1);
  EXPECT_EQ(sdk.Count("CreateMRec"), 0);
}

TEST_F(AdControllerBannerTest, FailedBannerLoadsRetryAfterDoublingDelays) {
  c->InitializeBannerAds();
  LogCapture cap;
  // The delay is two to the power of the attempt, held at 64 from the sixth on: attempt 3 waits 8
  // seconds, attempts 6, 7 and 8 wait 64. The attempt count itself is not held and reaches 8.
  const float delays[] = {2, 4, 8, 16, 32, 64, 64, 64};
  for (float delay : delays) {
    sdk.calls.clear();
    sdk.Banner.OnAdLoadFailedEvent(banner, vb::MaxErrorInfo{vb::MaxErrorCode::NoFill, "no fill"});
    EXPECT_FALSE(c->isBannerAdisbeingLoaded);
    const float start = vb::Engine::Current()->time();
    StepUntil([&] { return sdk.Count("LoadBanner") > 0; });
    const float waited = vb::Engine::Current()->time() - start;
    EXPECT_GE(waited, delay - 1e-3f);
    // The margin allows for the wait ending on a step rather than at the exact moment.
    EXPECT_LE(waited, delay + 0.02f);
    EXPECT_EQ(sdk.Count("LoadBanner"), 1);
    EXPECT_TRUE(c->isBannerAdisbeingLoaded);
  }
  EXPECT_EQ(c->bannerRetryAttempt, 8);
  EXPECT_EQ(cap.Count("-------- Banner ad failed to load with error code: NoFill --------"), 8);
  EXPECT_EQ(cap.Count("-------- Loading Banner ad --------"), 8);

  // A load resets the count; two failures in a row leave one reload, at the second's delay.
  sdk.Banner.OnAdLoadedEvent(banner, {});
  EXPECT_EQ(c->bannerRetryAttempt, 0);
  EXPECT_TRUE(c->isBannerAdShowing);
  EXPECT_FALSE(c->isBannerAdisbeingLoaded);
  sdk.calls.clear();
  sdk.Banner.OnAdLoadFailedEvent(banner, vb::MaxErrorInfo{vb::MaxErrorCode::NetworkTimeout, ""});
  sdk.Banner.OnAdLoadFailedEvent(banner, vb::MaxErrorInfo{vb::MaxErrorCode::NetworkTimeout, ""});
  EXPECT_FALSE(c->isBannerAdShowing);
  // Long enough, at sixty steps a second, to pass both the first failure's 2 seconds and the
  // second's 4, so a reload left over from the first would be counted too.
  for (int i = 0; i < 60 * 10; ++i) engine.Step();
  EXPECT_EQ(sdk.Count("LoadBanner"), 1);
  EXPECT_EQ(c->bannerRetryAttempt, 2);
}

TEST_F(AdControllerBannerTest, FailedMrecLoadsAreOnlyCounted) {
  c->InitializeMRecAds();
  // Showing marks the MREC as being loaded, which gives the failures below a flag to clear.
  c->ShowMRec("Complete_mrec");
  LogCapture cap;
  sdk.calls.clear();
  for (int i = 0; i < 3; ++i) sdk.MRec.OnAdLoadFailedEvent(mrec, vb::MaxErrorInfo{vb::MaxErrorCode::NoFill, ""});
  EXPECT_EQ(c->mRecRetryAttempt, 3);
  EXPECT_FALSE(c->isMRECBannerAdisbeingLoaded);
  // Seventy seconds at sixty steps a second, beyond the banner's longest delay of 64, so a retry
  // on the same schedule would show up.
  for (int i = 0; i < 60 * 70; ++i) engine.Step();
  EXPECT_TRUE(sdk.calls.empty());
  EXPECT_EQ(cap.Count("-------- MRec ad failed to load with error code: NoFill --------"), 3);

  sdk.MRec.OnAdLoadedEvent(mrec, {});
  EXPECT_EQ(c->mRecRetryAttempt, 0);
  EXPECT_TRUE(c->isMRECBannerAdShowing);
  EXPECT_TRUE(cap.Contains("-------- MRec ad loaded --------"));
}

TEST_F(AdControllerBannerTest, RequestsWithAdsSwitchedOffOnlyHide) {
  c->isSdkInitialized = false;  // requests reach the SDK before it is ready too
  struct Case {
    bool adsOn, master;
    bool shows;
  };
  // One controller serves all three cases because the stored key and useBannerAd are read at each
  // request. Either one off is enough to stop both the banner and the MREC.
  for (Case k : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    vb::PlayerPrefs::SetInt("ADS_KEY", k.adsOn ? 1 : 0);
    c->useBannerAd = k.master;
    sdk.calls.clear();
    c->ShowBannerAd(BannerAdTypes::BANNER, "banne");
    c->ShowBannerAd(BannerAdTypes::ADAPTIVE, "BannerOnStart");
    c->ShowBannerAd(BannerAdTypes::NATIVE, "Complete_mrec");
    // IDLE_NATIVE has no view behind it: showing, hiding or destroying it makes no SDK call.
    c->ShowBannerAd(BannerAdTypes::IDLE_NATIVE, "x");
    const Strings shows = {"SetBannerPlacement " + banner + " banne", "ShowBanner " + banner,
                           "SetBannerPlacement " + banner + " BannerOnStart", "ShowBanner " + banner,
                           "SetMRecPlacement " + mrec + " Complete_mrec", "ShowMRec " + mrec};
    EXPECT_EQ(Calls(), k.shows ? shows : Strings{});
    sdk.calls.clear();
    c->HideBannerAd(BannerAdTypes::NATIVE);
    c->HideBannerAd(BannerAdTypes::BANNER);
    // Destroying the MREC only hides it, hence the second HideMRec in the expected calls.
    c->DestroyBannerAd(BannerAdTypes::NATIVE);
    c->HideBannerAd(BannerAdTypes::IDLE_NATIVE);
    c->DestroyBannerAd(BannerAdTypes::IDLE_NATIVE);
    EXPECT_EQ(Calls(), (Strings{"HideMRec " + mrec, "HideBanner " + banner, "HideMRec " + mrec}));
  }
}

TEST_F(AdControllerBannerTest, ShowAndHideKeepTheFlags) {
  c->InitializeBannerAds();
  c->InitializeMRecAds();
  LogCapture cap;
  c->ShowBanner("banne");
  EXPECT_TRUE(c->isBannerAdisbeingLoaded);
  EXPECT_FALSE(c->IsBannerAdAvailable());
  EXPECT_TRUE(c->IsBannerAdReadyToLoad());
  sdk.Banner.OnAdLoadedEvent(banner, {});
  EXPECT_TRUE(c->IsBannerAdAvailable());

  // Toggling acts only on a loaded banner the game has not hidden.
  sdk.calls.clear();
  // Hiding by toggle leaves isBannerAdShowing set, which is why the toggle back still reaches the
  // SDK. HideBanner clears the flag, and after it the toggle does nothing.
  c->ToggleBannerVisibility(false);
  c->ToggleBannerVisibility(true);
  EXPECT_EQ(Calls(), (Strings{"HideBanner " + banner, "ShowBanner " + banner}));
  c->HideBanner();
  EXPECT_FALSE(c->isBannerAdShowing);
  sdk.calls.clear();
  c->ToggleBannerVisibility(true);
  EXPECT_TRUE(sdk.calls.empty());

  // Forced on to prove that a new request clears it until the next loaded event.
  c->isMRECBannerAdShowing = true;
  c->ShowMRec("Exit_mrec");
  EXPECT_FALSE(c->isMRECBannerAdShowing);
  EXPECT_TRUE(c->isMRECBannerAdisbeingLoaded);
  EXPECT_FALSE(c->IsMRecBannerAdAvailable());
  sdk.MRec.OnAdLoadedEvent(mrec, {});
  EXPECT_TRUE(c->IsMRecBannerAdAvailable());
  c->HideMRec();
  EXPECT_FALSE(c->isMRECBannerAdShowing);

  // Toggling the banner and hiding the MREC log nothing, so five lines cover the whole sequence.
  // Line index 3, the MREC request, is the only one checked for its level.
  EXPECT_EQ(cap.Texts(), (Strings{"-------- Showing Banner ad --------", "-------- Banner ad loaded --------",
                                  "-------- Hiding Banner ad --------", "$$Tag: Showing MRec ",
                                  "-------- MRec ad loaded --------"}));
  EXPECT_EQ(cap.Lines()[3].level, LogLevel::Warning);
}

TEST_F(AdControllerBannerTest, LoadsAreReportedClicksAndRevenueLogged) {
  auto* analytics = vb::GameObject::Create("Analytics")->AddComponent<FakeAnalytics>();
  AdsAnalytics::Register(analytics, analytics);
  c->InitializeBannerAds();
  c->InitializeMRecAds();
  LogCapture cap;
  sdk.Banner.OnAdLoadedEvent(banner, {});
  sdk.Banner.OnAdLoadedEvent(banner, {});  // every refresh is a load
  sdk.MRec.OnAdLoadedEvent(mrec, {});
  // The MREC is reported as NATIVE, the type that requests use for it too.
  EXPECT_EQ(analytics->loaded, (std::vector<BannerAdTypes>{BannerAdTypes::BANNER, BannerAdTypes::BANNER,
                                                            BannerAdTypes::NATIVE}));
  cap.Clear();
  sdk.Banner.OnAdClickedEvent(banner, {});
  sdk.Banner.OnAdRevenuePaidEvent(banner, {});
  sdk.MRec.OnAdClickedEvent(mrec, {});
  sdk.MRec.OnAdRevenuePaidEvent(mrec, {});
  EXPECT_EQ(cap.Texts(), (Strings{"-------- Banner ad clicked --------", "-------- Banner ad revenue paid --------",
                                  "-------- MRec ad clicked --------", "-------- MRec ad revenue paid --------"}));
}

TEST_F(AdControllerBannerTest, ADestroyedControllerHearsNothing) {
  c->InitializeBannerAds();
  c->InitializeMRecAds();
  // A first failure schedules a reload 2 seconds later; the three seconds stepped below would let
  // it fire if it outlived the controller.
  sdk.Banner.OnAdLoadFailedEvent(banner, vb::MaxErrorInfo{});  // a reload pending
  vb::Object::Destroy(c->gameObject());
  engine.Step();
  // Capture starts after the destruction has taken effect, so anything the teardown itself logs is
  // not counted.
  LogCapture cap;
  sdk.calls.clear();
  sdk.Banner.OnAdLoadedEvent(banner, {});
  sdk.MRec.OnAdLoadedEvent(mrec, {});
  sdk.MRec.OnAdRevenuePaidEvent(mrec, {});
  for (int i = 0; i < 60 * 3; ++i) engine.Step();
  EXPECT_TRUE(cap.Texts().empty());
  EXPECT_TRUE(sdk.calls.empty());
}

// The UI keeps clear of what the game shows and holds an ad: the banner's
// strip in the height the SDK reports, the MREC where it was created.
TEST_F(AdControllerBannerTest, ShownViewsWithAnAdHoldTheirRoomOnScreen) {
  const vb::ScreenArea& area = engine.screenArea;
  // Both positions are set before the set-up because they are passed to the SDK when the views are
  // created.
  c->bannerPosition = vb::BannerPosition::BottomCenter;
  c->NativeBannerPos = vb::AdViewPosition::CenterLeft;
  c->InitializeBannerAds();
  c->InitializeMRecAds();
  // The SDK's sizes are scaled by the density: a banner height of 50 becomes a strip of 100
  // pixels, and the 300 by 250 MREC a rectangle of 600 by 500.
  sdk.density = 2;
  sdk.bannerLayout.height = 50;
  engine.screenWidth = 1280;
  engine.screenHeight = 720;

  c->ShowBanner("Menu");
  EXPECT_EQ(area.BannerHeight(), 0) << "no ad yet";
  sdk.Banner.OnAdLoadedEvent(banner, vb::MaxAdInfo{});
  EXPECT_EQ(area.BannerHeight(), 100);
  c->HideBanner();
  EXPECT_EQ(area.BannerHeight(), 0);
  // No new loaded event follows: the controller remembers through the hide that the banner holds
  // an ad, so its room is taken again at once.
  c->ShowBanner("Menu");
  EXPECT_EQ(area.BannerHeight(), 100) << "a loaded banner shown again";

  c->ShowMRec("Complete_mrec");
  EXPECT_TRUE(area.AdViewRects(1280, 720).empty()) << "no ad yet";
  sdk.MRec.OnAdLoadedEvent(mrec, vb::MaxAdInfo{});
  ASSERT_EQ(area.AdViewRects(1280, 720).size(), 1u);
  const vb::PixelRect r = area.AdViewRects(1280, 720)[0];
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 110);  // centred on the left: (720 - 500) / 2
  EXPECT_EQ(r.width, 600);
  EXPECT_EQ(r.height, 500);
  c->HideMRec();
  EXPECT_TRUE(area.AdViewRects(1280, 720).empty());

  // The banner is still shown at this point, so its strip of 100 has to be given up by the
  // destruction itself.
  vb::Object::Destroy(c->gameObject());
  engine.Step();
  c = nullptr;
  EXPECT_EQ(area.BannerHeight(), 0) << "a controller gone leaves no strip behind";
}
