// The banner SDK's adaptive banner: initialisation once, the hidden banner
// its completion requests, and show or hide requests made before the view.
#include "ads/ZorbAdmobManager.h"

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdsCountry.h"
#include "ads/MyAdsManager.h"
#include "engine_fixture.h"
#include "fake_banner_sdk.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

using vb::LogCapture;
using vb::LogLevel;
using Strings = std::vector<std::string>;

namespace {

// The fake SDK is a member, so it is installed before SetUp creates the manager and stays
// installed until TearDown has finished.
class ZorbAdmobManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    // Starts with ads switched on, whatever an earlier test stored.
    vb::PlayerPrefs::DeleteKey("ADS_KEY");
    manager = vb::GameObject::Create("AdsObject")->AddComponent<ZorbAdmobManager>();
  }
  void TearDown() override {
    vb::PlayerPrefs::DeleteKey("ADS_KEY");
    AdsCountry::russiaCountry = false;
    // The instances are static. A manager left here would keep the next test's manager from
    // becoming the instance.
    ZorbAdmobManager::instance.reset();
    AdController::instance.reset();
    vb::Debug::SetFilter(LogLevel::Info);
  }
  // The facade sends banner requests here only while a controller exists.
  void AddController() {
    AdController::instance = vb::GameObject::Create("AdController")->AddComponent<AdController>();
    vb::Debug::SetFilter(LogLevel::Info);  // creation narrows it; these tests read plain lines
  }
  // Gives null for a view that was not created, instead of reading past the end of the list.
  FakeBannerView* View(size_t i) { return i < sdk.views.size() ? sdk.views[i].get() : nullptr; }

  FakeBannerSdk sdk;
  ZorbAdmobManager* manager = nullptr;
};

}  // namespace

TEST_F(ZorbAdmobManagerTest, TheFirstManagerIsTheInstance) {
  EXPECT_EQ(ZorbAdmobManager::instance.get(), manager);
  // A later manager must not take over, or callers would lose the one that holds the banner.
  vb::GameObject::Create("Other")->AddComponent<ZorbAdmobManager>();
  EXPECT_EQ(ZorbAdmobManager::instance.get(), manager);
}

TEST_F(ZorbAdmobManagerTest, InitialisesOnceAndItsCompletionRequestsOneHiddenBanner) {
  LogCapture cap;
  manager->InitializeAdMob();
  manager->InitializeAdMob();
  EXPECT_EQ(sdk.initializeCalls, 1);
  EXPECT_TRUE(sdk.views.empty());  // nothing before the SDK is ready

  sdk.Complete();
  sdk.Complete();  // an SDK that completes twice
  ASSERT_EQ(sdk.views.size(), 1u);
  FakeBannerView* view = View(0);
  EXPECT_EQ(manager->bannerView.get(), view);
  EXPECT_EQ(view->unit, AdsIds::AdmobBannerKey());
  EXPECT_EQ(view->position, vb::AdPosition::Bottom);
  // The manager asks for a full-width size, and the 1080 checked next is the fake's reply.
  // Together they show that the view gets the size the SDK returned and not the width that was
  // asked for.
  EXPECT_EQ(sdk.sizeWidthAsked, vb::AdSize::FullWidth);
  EXPECT_EQ(view->size.width, 1080);
  EXPECT_EQ(view->loads, 1);
  EXPECT_FALSE(view->shown());
  EXPECT_EQ(cap.Texts(), (Strings{"Initializing AdMob...", "AdMob initialized."}));
}

// The country flag is read when initialisation is requested, so it has to be set before the call.
// Nothing is logged either.
TEST_F(ZorbAdmobManagerTest, InTheMediationCountryTheSdkIsNeverInitialised) {
  AdsCountry::russiaCountry = true;
  LogCapture cap;
  manager->InitializeAdMob();
  EXPECT_EQ(sdk.initializeCalls, 0);
  EXPECT_TRUE(cap.Texts().empty());
}

TEST_F(ZorbAdmobManagerTest, AThrowingInitialisationIsLoggedAndMayBeTriedAgain) {
  sdk.throwMessage = "no play services";
  LogCapture cap;
  manager->InitializeAdMob();
  // The first line announces the attempt and the second reports the exception, which must not
  // reach the caller.
  ASSERT_EQ(cap.Lines().size(), 2u);
  EXPECT_EQ(cap.Lines()[1].level, LogLevel::Error);
  EXPECT_EQ(cap.Lines()[1].text, "AdMob initialization failed: no play services");
  EXPECT_EQ(manager->bannerView, nullptr);

  sdk.throwMessage.clear();
  // A failed attempt must not count as the one allowed initialisation, so this second call reaches
  // the SDK and brings the call count to 2.
  manager->InitializeAdMob();
  sdk.Complete();
  EXPECT_EQ(sdk.initializeCalls, 2);
  EXPECT_NE(manager->bannerView, nullptr);
}

// Requests made before the view exists are remembered as one wanted state and not as a queue. Show
// then Hide ends hidden, while Hide then Show ends shown.
TEST_F(ZorbAdmobManagerTest, TheLastRequestBeforeTheViewIsAppliedWhenItArrives) {
  enum Req { Show, Hide, AdsOff };
  struct Case {
    std::vector<Req> before;
    bool shown;
  };
  const Case cases[] = {
      {{}, false},
      {{Show}, true},
      {{Show, Hide}, false},
      {{Hide, Show}, true},
      {{Show, Show}, true},
      {{AdsOff, Show}, false},  // a show with ads switched off is not kept
      {{Show, AdsOff}, false},  // nor is one made before they were switched off
  };
  AddController();
  for (const Case& c : cases) {
    auto* m = vb::GameObject::Create("Manager")->AddComponent<ZorbAdmobManager>();
    // The facade works through the instance, which still points to an earlier manager, so each
    // case puts its own manager there by hand.
    ZorbAdmobManager::instance = m;
    // Undoes the ads-off step of an earlier case, which would otherwise block each show that
    // follows.
    vb::PlayerPrefs::DeleteKey("ADS_KEY");
    for (Req r : c.before) {
      if (r == Show) MyAdsManager::ShowBanner();
      if (r == Hide) MyAdsManager::HideBanner();
      if (r == AdsOff) AdConstants::disableAds();
    }
    m->InitializeAdMob();
    // The fake keeps only the latest completion, so this one belongs to the manager of the current
    // case.
    sdk.Complete();
    ASSERT_NE(m->bannerView, nullptr);
    // The subtraction prints the index of the failing row.
    EXPECT_EQ(m->bannerView->shown(), c.shown) << &c - cases;
  }
}

TEST_F(ZorbAdmobManagerTest, AfterDestroyAShowWaitsForTheNextRequestedBanner) {
  manager->InitializeAdMob();
  sdk.Complete();
  manager->ShowBanner();
  EXPECT_TRUE(View(0)->shown());

  manager->DestroyBanner();
  EXPECT_TRUE(View(0)->destroyed());
  EXPECT_EQ(manager->bannerView, nullptr);
  // With no view, these three calls only change the remembered wish. The last one wins, so the
  // next banner has to appear shown.
  manager->ShowBanner();
  manager->HideBanner();
  manager->ShowBanner();
  // A show request alone does not create a view; that takes RequestBanner.
  EXPECT_EQ(sdk.views.size(), 1u);
  EXPECT_FALSE(View(0)->shown());

  manager->RequestBanner();
  ASSERT_EQ(sdk.views.size(), 2u);
  EXPECT_TRUE(View(1)->shown());
  // A new request replaces the view it had.
  manager->RequestBanner();
  EXPECT_TRUE(View(1)->destroyed());
  // The wish to show outlives the replaced view, so its successor is shown without another call.
  EXPECT_TRUE(View(2)->shown());
}

TEST_F(ZorbAdmobManagerTest, ViewEventsAreLoggedOnly) {
  manager->InitializeAdMob();
  sdk.Complete();
  vb::BannerView& view = *manager->bannerView;
  LogCapture cap;
  view.OnBannerAdLoaded();
  view.OnBannerAdLoadFailed(vb::LoadAdError{"No fill."});
  view.OnAdFullScreenContentOpened();
  view.OnAdFullScreenContentClosed();
  view.OnAdPaid(vb::AdValue{1500, "USD"});
  EXPECT_EQ(cap.Texts(), (Strings{"Banner loaded.", "Banner failed to load: No fill.",
                                  "Banner opened full screen content.", "Banner closed full screen content.",
                                  "Banner paid: 1500 USD"}));
  EXPECT_EQ(cap.Lines()[1].level, LogLevel::Error);
  // The single load is the one made when the banner was requested; the reported failure adds none.
  EXPECT_EQ(View(0)->loads, 1);  // no retry on this path
}

TEST_F(ZorbAdmobManagerTest, ACompletionAfterTheManagerIsGoneDoesNothing) {
  manager->InitializeAdMob();
  // The SDK still holds the completion after the manager is destroyed, so the completion has to
  // notice that its manager is gone before it requests a banner.
  vb::Object::Destroy(manager->gameObject());
  engine.Step();
  sdk.Complete();
  EXPECT_TRUE(sdk.views.empty());
}
