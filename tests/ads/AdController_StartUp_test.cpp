// The controller's creation and start-up in the order the first scene runs
// them, the relay of remote values, the dispatch, and app-open ads on a cold
// start and on each return to the app.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AdController_fixture.h"
#include "ads/InappReviewManager.h"
#include "platform/device/device.h"
#include "scenes/ads_object.h"
#include "scenes/services_object.h"

using Strings = std::vector<std::string>;
using AdType = AdController::AdType;
using BannerAdTypes = AdController::BannerAdTypes;

namespace {

// Names() flattens the recorded SDK calls to their names, oldest first, so one comparison checks
// both which calls were made and their order, and an extra or repeated call fails it too.
class StartUpTest : public AdControllerTest {
 protected:
  Strings Names() const {
    Strings out;
    for (const auto& c : sdk.calls) out.push_back(c.name);
    return out;
  }
};

// Component and analytics interface in one object, which is why Register is handed the same
// pointer twice. All callbacks write to one list, so a single comparison covers the order between
// paid and shown ads as well.
struct FakeAnalytics : vb::MonoBehaviour, AdsAnalytics {
  Strings seen;
  void CustomEvent(const std::string& e) override { seen.push_back("event " + e); }
  // The entry holds the enumerator's numeric value, so reordering AdType changes the expected text
  // "ad 2" for REWARDED further down.
  void AdAnalysis(AdController::AdType t) override { seen.push_back("ad " + std::to_string(static_cast<int>(t))); }
  void PaidAdAnalytics(const std::string& ad, const vb::MaxAdInfo& info) override {
    seen.push_back("paid " + ad + " " + info.NetworkName);
  }
};

}  // namespace

TEST_F(StartUpTest, CreationConsentSessionThenStartThenReadyInOrderAndEachOnce) {
  EXPECT_EQ(AdConstants::getGameSession(), 0);
  vb::SystemInfo::SetDeviceUniqueIdentifier("dev-42");
  vb::LogCapture log;
  // Built by hand rather than through Make(), because Make() sets the log filter back to Info and
  // would hide the Warning level that creation leaves behind. The identifier and the log capture
  // come first since the ID line is written during AddComponent.
  vb::GameObject* go = vb::GameObject::Create("AdController");
  ads = go->AddComponent<AdController>();
  vb::SystemInfo::SetDeviceUniqueIdentifier("");
  EXPECT_EQ(log.Texts(), Strings{"ID: dev-42"});
  EXPECT_EQ(vb::Debug::Filter(), vb::LogLevel::Warning) << "plain lines stop here";
  EXPECT_EQ(AdController::instance.get(), ads);
  EXPECT_EQ(go->scene(), -1) << "kept across scene loads";
  EXPECT_EQ(Names(), (Strings{"SetHasUserConsent", "SetDoNotSell"}));
  EXPECT_EQ(sdk.calls[0].args, Strings{"true"});
  EXPECT_EQ(sdk.calls[1].args, Strings{"false"});
  EXPECT_EQ(AdConstants::getGameSession(), 1);

  // Stays -1 if the hook never runs. Otherwise it holds how many SDK calls came before the hook:
  // consent, do-not-sell and the extra parameter make 3, which places it just ahead of
  // InitializeSdk, the fourth.
  int deviceSettingsAt = -1;
  AdsAnalytics::applyDeviceSettings = [&](vb::GameObject* on) {
    EXPECT_EQ(on, go);
    deviceSettingsAt = static_cast<int>(sdk.calls.size());
  };
  ads->StartAdController();
  ads->StartAdController();  // a second start subscribes nothing more
  EXPECT_EQ(Names(), (Strings{"SetHasUserConsent", "SetDoNotSell", "SetExtraParameter", "InitializeSdk"}));
  // "true" follows from the Warning filter that creation set and this test leaves alone. With the
  // filter at Info the same start sends "false", as the Live test shows.
  EXPECT_EQ(sdk.extraParameters["disable_all_logs"], "true");
  EXPECT_EQ(deviceSettingsAt, 3) << "before the SDK starts, so it can switch formats off";
  EXPECT_EQ(vb::PlayerPrefs::GetInt("AppOpenSplash", 0), 1);
  EXPECT_TRUE(ads->showMaxOpenAdOnSplashSecondTime);
  EXPECT_EQ(vb::Screen::sleepTimeout(), vb::SleepTimeout::NeverSleep);
  EXPECT_TRUE(ads->iapInstance);
  EXPECT_EQ(ads->iapInstance.get(), go->GetComponent<InappReviewManager>());

  int additions = 0;
  // The lambda holds a reference to a local, so the subscription must not fire once the test body
  // ends. TearDown clears this static event through ResetAdStatics.
  AdController::maxSdkInitializationAddition += vb::Delegate<>(this, &additions, [&] { ++additions; });
  EXPECT_FALSE(ads->IsRewardedAdAvailable()) << "nothing before the SDK is ready";
  // Drops the four start-up calls, so the list compared below holds only what the ready event
  // caused.
  sdk.calls.clear();
  sdk.RaiseInitialized();
  sdk.RaiseInitialized();  // a second ready event sets up nothing more
  EXPECT_TRUE(ads->isSdkInitialized);
  // Banner, MREC, then app-open first while the first-scene offer is pending; the debugger in Test status.
  EXPECT_EQ(Names(), (Strings{"SetBannerWidth", "CreateBanner", "SetBannerPlacement", "SetBannerBackgroundColor",
                              "CreateMRec", "SetMRecPlacement", "LoadAppOpenAd", "LoadInterstitial", "LoadRewardedAd", "ShowMediationDebugger",
                              "SetExtraParameter"}));
  EXPECT_EQ(sdk.extraParameters["pisw"], "true");
  EXPECT_EQ(additions, 1);
  // One handler per format after two starts and two ready events. A doubled subscription would
  // handle each close twice.
  EXPECT_EQ(sdk.Rewarded.OnAdHiddenEvent.Count(), 1u);
  EXPECT_EQ(sdk.Interstitial.OnAdHiddenEvent.Count(), 1u);
  EXPECT_EQ(sdk.AppOpen.OnAdHiddenEvent.Count(), 1u);
}

TEST_F(StartUpTest, ASecondControllerRemovesItselfButStillCountsItsSession) {
  Make();
  vb::GameObject* other = vb::GameObject::Create("AdController");
  // The reference turns false once the object is destroyed, whereas the raw pointer would dangle
  // after the step and could not be tested.
  vb::Ref<vb::GameObject> otherRef = other;
  other->AddComponent<AdController>();
  EXPECT_EQ(AdController::instance.get(), ads);
  EXPECT_EQ(AdConstants::getGameSession(), 2);
  // Both controllers send consent, so the duplicate runs its creation work before it goes. That is
  // also why the session count reads 2 here and not 1.
  EXPECT_EQ(sdk.Count("SetHasUserConsent"), 2);
  engine.Step();
  EXPECT_FALSE(otherRef) << "the duplicate's object is gone";
  EXPECT_EQ(AdController::instance.get(), ads);
}

TEST_F(StartUpTest, LiveStatusNeverOpensTheDebuggerAndFullLoggingTellsTheSdk) {
  vb::GameObject* go = vb::GameObject::Create("AdController");
  // The object is inactive while the component is added, so adStatus is already Live when
  // activation lets the controller run.
  go->SetActive(false);
  ads = go->AddComponent<AdController>();
  ads->adStatus = AdController::AdStatus::Live;
  go->SetActive(true);
  // Has to come after activation, because creation narrows the filter to Warning, and before
  // StartAdController, which turns the current filter into the SDK's logging parameter.
  vb::Debug::SetFilter(vb::LogLevel::Info);  // as on a listed device
  ads->StartAdController();
  sdk.RaiseInitialized();
  EXPECT_EQ(sdk.Count("ShowMediationDebugger"), 0);
  EXPECT_EQ(sdk.extraParameters["disable_all_logs"], "false");
}

TEST_F(StartUpTest, TheRemoteRelayPassesEveryValueOnAndTheStartUpBannerShowsOnce) {
  MakeReady();
  // One map is kept per relay, so the size check proves a single notification and the map inside
  // it shows that both values arrived together.
  std::vector<std::map<std::string, vb::ConfigValue>> got;
  AdController::onFirebaseRemoteConfigSuccess +=
      vb::Delegate<std::map<std::string, vb::ConfigValue>>(this, &got, [&](auto m) { got.push_back(m); });
  ads->OnFirebaseCompleteFetching({{"adDelayTime_sdk", vb::ConfigValue("12")}, {"Use_AppOpen_Ad", vb::ConfigValue("false")}});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size(), 2u);
  EXPECT_EQ(got[0]["adDelayTime_sdk"].StringValue(), "12");

  // The flag works once: the first call writes the banner line and lowers it, and the second finds
  // it down and writes nothing.
  ads->showBannerOnIntialization = true;
  vb::LogCapture log;
  ads->ShowBannerOnIntialization();
  ads->ShowBannerOnIntialization();
  EXPECT_EQ(log.Count("======================= Show Admob Banner ======================="), 1);
  EXPECT_FALSE(ads->showBannerOnIntialization);
}

// Both formats are loaded and past their delays before anything is requested, so a missing show
// can only come from the dispatch or the ads switch, not from an ad that was not ready.
TEST_F(StartUpTest, DispatchIgnoresTheTypesItDoesNotServeAndRewardedIgnoresTheAdsSwitch) {
  MakeReady();
  AdConstants::disableAds();
  LoadInterstitial();
  LoadRewarded();
  Wait(2.1);
  sdk.calls.clear();
  // These types must cause neither a load nor a show, and the callback fails the test if a reward
  // is granted for one of them.
  for (AdType t : {AdType::NO_AD, AdType::OPEN_AD, AdType::OPEN_AD_MAX, AdType::INTERSTITIAL_LIMITED}) {
    ads->LoadAd(t);
    ads->ShowAd(t, "Inter_Setting", [] { FAIL() << "no reward from a type that is not served"; });
  }
  ads->ShowAd(AdType::INTERSTITIAL, "Inter_Setting", {});
  ads->ShowAd(AdType::STATIC, "Inter_Setting", {});
  // An interstitial is shown only after a pause, so an empty call list straight after ShowAd would
  // prove nothing. The wait gives a wrongly accepted request time to reach the SDK.
  Wait(2.1);
  EXPECT_TRUE(sdk.calls.empty()) << sdk.calls.size();
  // REWARDED_INTERSTITIAL goes down the rewarded path, hence ShowRewardedAd, and it still shows
  // although disableAds() was called above.
  ads->ShowAd(AdType::REWARDED_INTERSTITIAL, "Get_Avatars", {});
  EXPECT_EQ(sdk.Count("ShowRewardedAd"), 1);
}

TEST_F(StartUpTest, RevenueAndShownAdsReachTheLiveAnalyticsOnly) {
  MakeReady();
  vb::MaxAdInfo info;
  info.NetworkName = "SimNet";
  // Raised before any analytics is registered. It must neither crash nor be held back for later,
  // so the final list has one paid interstitial entry, not two.
  sdk.Interstitial.OnAdRevenuePaidEvent(AdsIds::InterstitialAdUnitId(), info);  // nobody listening: nothing
  auto* analytics = vb::GameObject::Create("Analytics")->AddComponent<FakeAnalytics>();
  AdsAnalytics::Register(analytics, analytics);
  sdk.Interstitial.OnAdRevenuePaidEvent(AdsIds::InterstitialAdUnitId(), info);
  sdk.Rewarded.OnAdRevenuePaidEvent(AdsIds::RewardedAdUnitId(), info);
  sdk.AppOpen.OnAdRevenuePaidEvent(AdsIds::AppOpenAdUnitId_MAX(), info);
  LoadRewarded();
  Wait(2.1);
  ads->ShowAd(AdType::REWARDED, "Get_Avatars", {});
  // The closing "ad 2" appears although no close event was raised, so a rewarded ad is reported
  // when it is shown and not when it ends.
  EXPECT_EQ(analytics->seen, (Strings{"paid Interstitial SimNet", "paid Rewarded SimNet", "paid App_Open SimNet", "ad 2"}));
  EXPECT_TRUE(AdConstants::IsAdWasShowing);
}

TEST_F(StartUpTest, UnitIdsHaveTheirDocumentedForms) {
  // Exactly 16 characters, lower-case hex only; an upper-case digit fails the check.
  auto hex16 = [](const std::string& s) {
    return s.size() == 16 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
  };
  EXPECT_TRUE(hex16(AdsIds::InterstitialAdUnitId()));
  EXPECT_TRUE(hex16(AdsIds::RewardedAdUnitId()));
  EXPECT_TRUE(hex16(AdsIds::BannerAdUnitId()));
  EXPECT_TRUE(hex16(AdsIds::MRECBannerAdUnitId()));
  EXPECT_TRUE(hex16(AdsIds::AppOpenAdUnitId_MAX()));
  const std::string key = AdsIds::SDKKey();
  EXPECT_EQ(key.size(), 86u);
  EXPECT_EQ(key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos);
  const std::string admob = AdsIds::AdmobBannerKey();
  // The prefix is 11 characters, so the length is 11 + 16 + 1 + 10 = 38 and the slash sits at
  // index 11 + 16 = 27. This is an ASSERT because the index read below needs that length.
  ASSERT_EQ(admob.size(), std::string("ca-app-pub-").size() + 16 + 1 + 10);
  EXPECT_EQ(admob.rfind("ca-app-pub-", 0), 0u);
  EXPECT_EQ(admob[27], '/');
}

// ---- app-open ----

namespace {

// Adds a start through the real scene objects to the hand-built controller. After ColdStart() the
// controller comes from AdController::instance, and the fixture's panel pointer stays null because
// Make() was not used.
class AppOpenTest : public StartUpTest {
 protected:
  // Scene 0 as the game builds it: the services start the controller once their check answers.
  void ColdStart() {
    // LoadScene only queues the scene and ApplyPendingSceneLoad builds it, so both calls are
    // needed before there is a controller. A failed ASSERT in here leaves this helper only; the
    // calling test carries on.
    engine.AddScene(0, "Splash", [](vb::Engine&) { AddServicesObject(vb::BuildAdsObject()); });
    engine.AddScene(1, "MainMenu", [](vb::Engine&) {});
    ASSERT_TRUE(engine.LoadScene(0));
    engine.ApplyPendingSceneLoad();
    vb::Debug::SetFilter(vb::LogLevel::Info);
    // The services start the controller some frames later, so up to ten frames are allowed. The
    // filter is reopened after each one, as a controller created in that frame narrows it and
    // would hide lines the tests look for.
    for (int i = 0; i < 10 && sdk.Count("InitializeSdk") == 0; ++i) {
      engine.Step();
      vb::Debug::SetFilter(vb::LogLevel::Info);
    }
    ads = AdController::instance.get();
    ASSERT_NE(ads, nullptr);
    ASSERT_EQ(sdk.Count("InitializeSdk"), 1);
    sdk.RaiseInitialized();
  }
};

}  // namespace

TEST_F(AppOpenTest, TheFirstSceneOffersTheFirstLoadedAdThenReturnsAfterItAreSkippedOnce) {
  vb::LogCapture log;
  ColdStart();
  vb::GameObject* loading = engine.FindByPath("/AdController/AdLoadingCanvas/adLoadingPanel");
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(ads->adLoadingPanel.get(), loading);
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_EQ(ads->adStatus, AdController::AdStatus::Live);
  EXPECT_EQ(sdk.Count("ShowMediationDebugger"), 0);
  EXPECT_EQ(sdk.Count("ShowAppOpenAd"), 0);
  // The loaded event itself triggers the offer, with no return to the app involved. Being offered
  // lowers showMaxOpenAdOnSplashSecondTime, so the next load finds nothing pending.
  LoadAppOpen();
  ASSERT_EQ(sdk.Count("ShowAppOpenAd"), 1);
  EXPECT_EQ(sdk.Last("ShowAppOpenAd")->args[1], "AppOpenFirstTime");
  EXPECT_FALSE(ads->showMaxOpenAdOnSplashSecondTime);
  LoadAppOpen();  // a later load is not offered again
  EXPECT_EQ(sdk.Count("ShowAppOpenAd"), 1);

  Wait(1.5);  // remote configuration is ready (here its fetch fails at once): the start-up banner, once
  EXPECT_EQ(log.Count("======================= Show Admob Banner ======================="), 1);

  // The close restarts the cap but leaves IsAdWasShowing up. The first return uses up that flag,
  // and only the second one gets as far as the time cap.
  sdk.AppOpen.OnAdHiddenEvent(AdsIds::AppOpenAdUnitId_MAX(), {});
  Resume();  // the return that follows the ad's own closing
  EXPECT_EQ(sdk.Count("ShowAppOpenAd"), 1);
  EXPECT_FALSE(AdConstants::IsAdWasShowing);
  Resume();  // within the cap
  EXPECT_TRUE(log.Contains("----- Not Showing App Open Ad due to Time Capping. ------"));
  // The ad object outlives the title.
  ASSERT_TRUE(engine.LoadScene(1));
  engine.ApplyPendingSceneLoad();
  Wait(10);
  Resume();
  ASSERT_EQ(sdk.Count("ShowAppOpenAd"), 2);
  EXPECT_EQ(sdk.Last("ShowAppOpenAd")->args[1], "AppOpenOnResume");
  EXPECT_EQ(AdController::instance.get(), ads);
}

// The offer belongs to scene 0. Once scene 1 is current the loaded event shows nothing, and the
// pending flag is left up rather than used.
TEST_F(AppOpenTest, AnAdThatLoadsAfterTheTitleIsNotOfferedAndTheOfferStaysPending) {
  ColdStart();
  ASSERT_TRUE(engine.LoadScene(1));
  engine.ApplyPendingSceneLoad();
  engine.Step();
  LoadAppOpen();
  EXPECT_EQ(sdk.Count("ShowAppOpenAd"), 0);
  EXPECT_TRUE(ads->showMaxOpenAdOnSplashSecondTime);
}

TEST_F(AppOpenTest, AReturnAfterAnInterstitialOrARewardedVideoShowsNoAppOpenAd) {
  for (bool rewarded : {false, true}) {
    SCOPED_TRACE(rewarded);
    // The second round needs clean statics, since the flags and times of the first controller
    // would otherwise decide its result.
    ResetAdStatics();
    MakeReady();
    LoadAppOpen();
    if (rewarded) {
      LoadRewarded();
      Wait(2.1);
      ads->ShowAd(AdType::REWARDED, "Get_Avatars", {});
      sdk.Rewarded.OnAdHiddenEvent(AdsIds::RewardedAdUnitId(), {});
    } else {
      LoadInterstitial();
      // An interstitial needs two waits: 1.1 s to pass the 1 s adDelay before the request, then
      // 2.1 s for the pause between request and show. The rewarded branch waits only before its
      // request.
      Wait(1.1);
      ads->ShowAd(AdType::INTERSTITIAL, "Inter_Setting", {});
      Wait(2.1);
      sdk.Interstitial.OnAdHiddenEvent(AdsIds::InterstitialAdUnitId(), {});
    }
    Resume();
    EXPECT_EQ(sdk.Count("ShowAppOpenAd"), 0);
    EXPECT_FALSE(AdConstants::IsAdWasShowing);
    // The earlier return cleared the skip flag, so once the 10 s cap has passed the app-open ad
    // that was loaded all along is shown.
    Wait(10.1);
    Resume();
    EXPECT_EQ(sdk.Count("ShowAppOpenAd"), 1);
    vb::Object::Destroy(ads->gameObject());
    engine.Step();
    sdk.calls.clear();
  }
}

// Each row changes one condition on a ready controller and then returns to the app once. Load
// means the gate let the return through but no ad was ready, so one is requested instead of shown.
TEST_F(AppOpenTest, TheGateOnResume) {
  enum Show { No, Yes, Load };
  struct Row {
    const char* name;
    std::function<void()> arrange;
    Show show;
    // Expected IsAdWasShowing after the return: true when an ad was just shown, false when the
    // return used the flag up. The remote switch row keeps it true because that switch is tested
    // before the flag is touched.
    bool skipFlagAfter;
  };
  // The lambdas capture this and read ads only when they run. The pointer is still null while the
  // table is built, so arrange() must follow MakeReady().
  const Row rows[] = {
      {"a loaded ad", [] {}, Yes, true},
      {"nothing loaded", [this] { sdk.ready[FakeFormat::AppOpen] = false; }, Load, false},
      {"back from the app's own ad", [] { AdConstants::IsAdWasShowing = true; }, No, false},
      {"remote switch off keeps the flag",
       [] {
         AdsRemoteConfig::Use_AppOpen_Ad = false;
         AdConstants::IsAdWasShowing = true;
       },
       No, true},
      {"within the cap", [this] { ads->appOpenCappingTime = AdController::Now() - 9.5; }, No, false},
      {"just past the cap", [this] { ads->appOpenCappingTime = AdController::Now() - 10; }, Yes, true},
      {"ads switched off", [] { AdConstants::disableAds(); }, No, false},
      {"device settings switch off", [] { AdConstants::showApplovinAppOpen = false; }, No, false},
      {"SDK not initialised", [this] { ads->isSdkInitialized = false; }, No, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ResetAdStatics();
    store.DeleteAll();
    MakeReady();
    // Readiness is set without raising the loaded event, and before arrange(), so that the
    // "nothing loaded" row can take it away again.
    sdk.ready[FakeFormat::AppOpen] = true;
    sdk.calls.clear();
    row.arrange();
    vb::LogCapture log;
    Resume();
    EXPECT_TRUE(log.Contains("=============> Calling App Open Ads <==============="));
    EXPECT_EQ(sdk.Count("ShowAppOpenAd"), row.show == Yes ? 1 : 0);
    EXPECT_EQ(sdk.Count("LoadAppOpenAd"), row.show == Load ? 1 : 0);
    if (row.show == Yes) {
      EXPECT_EQ(sdk.Last("ShowAppOpenAd")->args[1], "AppOpenOnResume");
    }
    EXPECT_EQ(AdConstants::IsAdWasShowing, row.skipFlagAfter);
    engine.SetPaused(true);  // pausing alone does nothing
    EXPECT_EQ(sdk.Count("ShowAppOpenAd"), row.show == Yes ? 1 : 0);
    // This is a second return and may itself show or load an ad, so it comes after the checks. The
    // next row clears the recorded calls.
    engine.SetPaused(false);
    vb::Object::Destroy(ads->gameObject());
    engine.Step();
  }
}

TEST_F(AppOpenTest, ClosingSetsBothCapsAndReloadsOnlyWhileLoadingIsAllowed) {
  MakeReady();
  LoadAppOpen();
  Resume();
  ASSERT_EQ(sdk.Count("ShowAppOpenAd"), 1);
  sdk.calls.clear();
  sdk.AppOpen.OnAdHiddenEvent(AdsIds::AppOpenAdUnitId_MAX(), {});
  EXPECT_EQ(sdk.Count("LoadAppOpenAd"), 1);
  EXPECT_TRUE(ads->isAppOpenAdisbeingLoaded);
  EXPECT_FALSE(ads->IsInterTimeComplete()) << "interstitials wait too";
  // The first close already ended the show and started a load, so a repeated event must not
  // request another.
  sdk.AppOpen.OnAdHiddenEvent(AdsIds::AppOpenAdUnitId_MAX(), {});  // a second close: nothing
  EXPECT_EQ(sdk.Count("LoadAppOpenAd"), 1);

  // With ads switched off the close leaves the clocks alone.
  sdk.AppOpen.OnAdLoadedEvent(AdsIds::AppOpenAdUnitId_MAX(), {});
  Wait(10.1);
  // Lowered by hand in place of the return that normally uses up the flag; otherwise the next
  // Resume() would be skipped.
  AdConstants::IsAdWasShowing = false;
  Resume();
  ASSERT_EQ(sdk.Count("ShowAppOpenAd"), 1);
  // Compared exactly later on: an untouched clock keeps the very same double, while any restart
  // would store a newer time.
  const double cap = ads->appOpenCappingTime;
  AdConstants::disableAds();
  sdk.AppOpen.OnAdHiddenEvent(AdsIds::AppOpenAdUnitId_MAX(), {});
  EXPECT_EQ(ads->appOpenCappingTime, cap);
  EXPECT_EQ(sdk.Count("LoadAppOpenAd"), 1);
}

// A failed show is over at once: the flag drops and no cap starts, so the very next return may
// show an ad. The fake still reports the ad as ready, which is why no new load is needed.
TEST_F(AppOpenTest, ADisplayFailureClearsTheSkipFlagAndStartsNoReload) {
  MakeReady();
  LoadAppOpen();
  Resume();
  ASSERT_TRUE(AdConstants::IsAdWasShowing);
  sdk.calls.clear();
  sdk.AppOpen.OnAdDisplayFailedEvent(AdsIds::AppOpenAdUnitId_MAX(), {}, {});
  EXPECT_FALSE(AdConstants::IsAdWasShowing);
  EXPECT_TRUE(sdk.calls.empty());
  Resume();  // not blocked: the failed one is over
  EXPECT_EQ(sdk.Count("ShowAppOpenAd"), 1);
}

TEST_F(AppOpenTest, LoadRetriesNeverStartOverAfterASuccess) {
  MakeReady();
  // The delay doubles with each failure and stops at 2^6: the first waits 2 s, the sixth and later
  // ones 64 s. The success raised before the eighth failure changes nothing, so that one waits 64
  // s and not 2 s.
  const std::vector<double> want = {2, 4, 8, 16, 32, 64, 64, 64, 64, 64};
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    if (i == 7) sdk.AppOpen.OnAdLoadedEvent(AdsIds::AppOpenAdUnitId_MAX(), {});
    sdk.calls.clear();
    sdk.AppOpen.OnAdLoadFailedEvent(AdsIds::AppOpenAdUnitId_MAX(), {vb::MaxErrorCode::NoFill, ""});
    const double failedAt = engine.time();
    StepUntil([&] { return sdk.Count("LoadAppOpenAd") > 0; });
    EXPECT_GE(engine.time() - failedAt, want[i] - 1e-6);
    // The retry is noticed on a frame boundary, so it may come up to one and a half frames of 1/60
    // s late, but never early beyond rounding.
    EXPECT_LT(engine.time() - failedAt, want[i] + 1.5 / 60);
  }
  EXPECT_EQ(ads->appOpenRetryAttempt, 10);
}

TEST_F(AppOpenTest, AnAppOpenAdTheSdkNeverClosesEndsAfterTheTimeout) {
  MakeReady();
  LoadAppOpen();
  Resume();
  ASSERT_EQ(sdk.Count("ShowAppOpenAd"), 1);
  LoadRewarded();
  // No close event is raised. After 120.5 s the controller must have given up on the open show by
  // itself, or the rewarded request below would be refused.
  Wait(kShowTimeout + 0.5);
  ads->ShowAd(AdType::REWARDED, "Get_Avatars", {});
  EXPECT_EQ(sdk.Count("ShowRewardedAd"), 1);
}
