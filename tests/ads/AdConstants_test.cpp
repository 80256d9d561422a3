/*
 * Checks the ad switches, the stored choices, the session counter and the small helpers against a
 * real settings file. Each test works in its own directory, and Reopen stands in for an app
 * restart by opening a new store on the same file. The switches and singletons are process-wide,
 * so TearDown restores those that the tests change.
 */
#include "ads/AdConstants.h"

#include <climits>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "ads/AdController.h"
#include "platform/engine/log.h"
#include "ads/ZorbAdmobManager.h"
#include "engine_fixture.h"
#include "platform/device/device.h"
#include "platform/engine/garbage_collector.h"
#include "platform/storage/player_prefs.h"

using vb::PlayerPrefs;

namespace {

class AdConstantsTest : public EngineTest {
 protected:
  void SetUp() override {
    // Process id plus test name keeps parallel runs and neighbouring tests from sharing a settings
    // file.
    dir = std::filesystem::temp_directory_path() /
          ("adconstants-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a killed run with the same process id may have left, so that the test starts as
    // a fresh install.
    std::filesystem::remove_all(dir);
    Reopen();
  }
  void TearDown() override {
    // PlayerPrefs is given a raw pointer, so it is detached before the store is freed. The
    // directory goes only after the store has been destroyed.
    PlayerPrefs::Use(nullptr);
    store.reset();
    std::filesystem::remove_all(dir);
    ZorbAdmobManager::instance.reset();
    AdController::instance.reset();
    AdConstants::firstAppOpenSession = 2;
    vb::Network::SetInternetReachability(vb::NetworkReachability::ReachableViaLocalAreaNetwork);
  }
  // A new store on the same file, as the next run of the app opens it.
  void Reopen() {
    PlayerPrefs::Use(nullptr);
    // The assignment destroys the old store before Open runs, so two stores do not hold the file
    // at once.
    store = std::make_unique<vb::SettingsStore>();
    // A failed assertion returns from Reopen only and leaves PlayerPrefs detached.
    ASSERT_TRUE(store->Open((dir / "settings.db").string()));
    PlayerPrefs::Use(store.get());
  }
  std::filesystem::path dir;
  std::unique_ptr<vb::SettingsStore> store;
};

}  // namespace

// Reads process-wide values, so an earlier test that left one changed would make this one fail.
TEST_F(AdConstantsTest, SwitchesStartFromTheirDefaults) {
  EXPECT_EQ(AdConstants::currentState, AdConstants::States::OnGameOver);
  for (bool off : {AdConstants::shouldShowRateMenu, AdConstants::isfirstTime, AdConstants::isAdmobSDKInitilized,
                   AdConstants::isLowEndDevice, AdConstants::limitAds, AdConstants::sawRewarded,
                   AdConstants::resumeFromAds, AdConstants::IsAdWasShowing, AdConstants::isUiOverNgui,
                   AdConstants::showAppOpenAfterAd})
    EXPECT_FALSE(off);
  for (bool on : {AdConstants::showBannerAd, AdConstants::showAdaptiveBannerAd, AdConstants::showNativeBannerAd,
                  AdConstants::showStaticAd, AdConstants::showInterstitialAd, AdConstants::showRewardedAd,
                  AdConstants::showRewardedInterstitialAd, AdConstants::showApplovinAppOpen,
                  AdConstants::showAdmobAppOpen})
    EXPECT_TRUE(on);
  EXPECT_EQ(AdConstants::adDelay, 1);
  EXPECT_EQ(AdConstants::AdDelayReward, 2);
  EXPECT_EQ(AdConstants::firstAppOpenSession, 2);
  EXPECT_EQ(static_cast<int>(AdConstants::States::OnRewardedInterstitial), 9);
  EXPECT_EQ(static_cast<int>(AdConstants::RewardedAdsShowState::RewardedInterstitial), 2);
}

TEST_F(AdConstantsTest, AFreshInstallShowsAdsAndTheRateMenu) {
  EXPECT_TRUE(AdConstants::shouldDisplayAds());
  EXPECT_TRUE(AdConstants::shouldDisplayRateMenu());
  EXPECT_TRUE(AdConstants::shouldDisplayCPMenu());
  EXPECT_EQ(AdConstants::getGameSession(), 0);
  AdConstants::CountGameSession();
  EXPECT_EQ(AdConstants::getGameSession(), 1);
}

TEST_F(AdConstantsTest, TheStoredChoicesSurviveTheNextRun) {
  AdConstants::disableAds();
  AdConstants::userHasRatedApp();
  AdConstants::CountGameSession();
  AdConstants::CountGameSession();
  Reopen();
  EXPECT_FALSE(AdConstants::shouldDisplayAds());
  EXPECT_FALSE(AdConstants::shouldDisplayRateMenu());
  EXPECT_EQ(AdConstants::getGameSession(), 2);
  // The fallback of -1 tells a stored 0 from a key that was not written at all.
  EXPECT_EQ(PlayerPrefs::GetInt("ADS_KEY", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("RATE_KEY", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("GameSession", -1), 2);
  AdConstants::EnableAds();
  Reopen();
  EXPECT_TRUE(AdConstants::shouldDisplayAds());
  EXPECT_EQ(PlayerPrefs::GetInt("ADS_KEY", -1), 1);
}

// 2 and -1 would count as true in a plain nonzero test; only an exact 1 may enable anything.
TEST_F(AdConstantsTest, OnlyTheStoredOneMeansYes) {
  for (int v : {0, 2, -1}) {
    PlayerPrefs::SetInt("ADS_KEY", v);
    PlayerPrefs::SetInt("RATE_KEY", v);
    PlayerPrefs::SetInt("CP_Menu", v);
    EXPECT_FALSE(AdConstants::shouldDisplayAds()) << v;
    EXPECT_FALSE(AdConstants::shouldDisplayRateMenu()) << v;
    EXPECT_FALSE(AdConstants::shouldDisplayCPMenu()) << v;
  }
}

TEST_F(AdConstantsTest, SwitchingAdsOffDestroysTheOtherSdksBannerAndOnDoesNotBringItBack) {
  auto* m = vb::GameObject::Create("ZorbAdmobManager")->AddComponent<ZorbAdmobManager>();
  ZorbAdmobManager::instance = m;
  // This second owner keeps the banner object alive after the manager drops its pointer, so
  // destroyed() and shown() can still be asked.
  auto view = m->bannerView = std::make_shared<vb::BannerView>();
  view->Show();
  AdController::instance = vb::GameObject::Create("AdController")->AddComponent<AdController>();
  vb::Debug::SetFilter(vb::LogLevel::Info);  // the controller narrows it when created
  AdConstants::disableAds();
  EXPECT_TRUE(view->destroyed());
  EXPECT_EQ(m->bannerView, nullptr);
  AdConstants::EnableAds();
  EXPECT_EQ(m->bannerView, nullptr);
  EXPECT_FALSE(view->shown());
}

// One more would overflow a signed int, so the counter has to stay where it is.
TEST_F(AdConstantsTest, TheSessionCountStopsAtTheLargestNumber) {
  PlayerPrefs::SetInt("GameSession", INT_MAX);
  AdConstants::CountGameSession();
  EXPECT_EQ(AdConstants::getGameSession(), INT_MAX);
}

TEST_F(AdConstantsTest, FirstAppOpenOnWholeMultiplesOfTheSession) {
  struct Case {
    int every, sessions;
    bool want;
  };
  // An interval of 0 must not reach a division, and it accepts session 0 alone. INT_MIN is a
  // multiple of -1, yet computing INT_MIN % -1 directly overflows, so that row needs its own
  // handling in the code under test. For -2 the sign does not matter: 3 is no multiple, so the
  // answer is false.
  const Case cases[] = {
      {2, 0, true}, {2, 1, false}, {2, 2, true},   {2, 3, false},      {3, 6, true},
      {0, 0, true}, {0, 1, false}, {-1, 5, true},  {-1, INT_MIN, true}, {-2, 3, false},
  };
  for (const Case& c : cases) {
    AdConstants::firstAppOpenSession = c.every;
    PlayerPrefs::SetInt("GameSession", c.sessions);
    EXPECT_EQ(AdConstants::CanShowFirstAppOpen(), c.want) << c.every << " " << c.sessions;
  }
}

TEST_F(AdConstantsTest, ReachableOverACarrierOrALocalNetwork) {
  using R = vb::NetworkReachability;
  for (auto [r, want] : {std::pair{R::NotReachable, false}, std::pair{R::ReachableViaCarrierDataNetwork, true},
                         std::pair{R::ReachableViaLocalAreaNetwork, true}}) {
    vb::Network::SetInternetReachability(r);
    EXPECT_EQ(AdConstants::isInternetReachable(), want);
    EXPECT_EQ(AdConstants::GetInternetStatus(), want);
  }
}

TEST_F(AdConstantsTest, ColorizeAndCollect) {
  EXPECT_EQ(AdConstants::Colorize("Fetched", "green", true), "<color=green><b>Fetched</b></color>");
  EXPECT_EQ(AdConstants::Colorize("x", "#ff0000", false), "<color=#ff0000>x</color>");
  // Starts from Disabled so that the switch to Enabled is visible. The collection count is shared
  // by the process, hence the comparison with `before`.
  vb::GarbageCollector::SetMode(vb::GarbageCollector::Mode::Disabled);
  const int before = vb::GarbageCollector::CollectionCount();
  AdConstants::EnableGC();
  EXPECT_EQ(vb::GarbageCollector::GCMode(), vb::GarbageCollector::Mode::Enabled);
  EXPECT_EQ(vb::GarbageCollector::CollectionCount(), before + 1);
}
