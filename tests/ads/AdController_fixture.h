// An ad controller on the recording SDK, with recording dialogs, a fresh
// in-memory store and every static the controller shares put back after
// each test. Tests raise the SDK's events by hand, as a later frame would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdsAnalytics.h"
#include "ads/AdsRemoteConfig.h"
#include "engine_fixture.h"
#include "fake_dialogs.h"
#include "fake_mediation_sdk.h"
#include "platform/dialogs/alert_dialog.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

// Statics of the ad layer, back to their defaults.
inline void ResetAdStatics() {
  AdController::instance.reset();
  AdController::gaveRewardAction = {};
  AdController::updateGameSoundMethod.Clear();
  AdController::noRewardedVideoMethod.Clear();
  AdController::cancelRewardedAdMethod.Clear();
  AdController::maxSdkInitializationAddition.Clear();
  AdController::reviewDialogMethod.Clear();
  AdController::onFirebaseRemoteConfigSuccess.Clear();
  AdConstants::showInterstitialAd = AdConstants::showRewardedAd = AdConstants::showApplovinAppOpen = true;
  AdConstants::adDelay = 1;
  AdConstants::AdDelayReward = 2;
  AdConstants::sawRewarded = AdConstants::resumeFromAds = AdConstants::IsAdWasShowing = false;
  AdsRemoteConfig::Use_AppOpen_Ad = true;
  AdsRemoteConfig::adDelayTime_sdk = 10;
  AdsAnalytics::Register(nullptr, nullptr);
  AdsAnalytics::applyDeviceSettings = {};
  vb::Debug::SetFilter(vb::LogLevel::Info);
}

// What the controller told about the sound, in order.
struct SoundLog {
  SoundLog() {
    AdController::updateGameSoundMethod += vb::Delegate<bool>(this, &kKey, [this](bool on) { said.push_back(on); });
  }
  // Again, after the statics were cleared.
  void Listen() {
    AdController::updateGameSoundMethod -= vb::Delegate<bool>(this, &kKey, {});
    AdController::updateGameSoundMethod += vb::Delegate<bool>(this, &kKey, [this](bool on) { said.push_back(on); });
  }
  ~SoundLog() { AdController::updateGameSoundMethod -= vb::Delegate<bool>(this, &kKey, {}); }
  // On unless an ad took it and did not give it back.
  bool on() const { return said.empty() || said.back(); }
  std::vector<bool> said;
  static constexpr char kKey = 0;
};

// How long the controller waits for an SDK that never closes a show.
inline constexpr double kShowTimeout = 120;

class AdControllerTest : public EngineTest {
 protected:
  explicit AdControllerTest(double dt = 1.0 / 60.0) : EngineTest(dt) {}
  void SetUp() override {
    store.OpenInMemory();
    vb::PlayerPrefs::Use(&store);
    ResetAdStatics();
    sound.Listen();
  }
  void TearDown() override {
    ResetAdStatics();
    vb::PlayerPrefs::Use(nullptr);
  }
  // A controller with its loading panel; the log stays open for the test.
  AdController* Make() {
    vb::GameObject* go = vb::GameObject::Create("AdController");
    ads = go->AddComponent<AdController>();
    vb::Debug::SetFilter(vb::LogLevel::Info);
    panel = vb::GameObject::Create("adLoadingPanel");
    panel->transform()->SetParent(go->transform());
    panel->SetActive(false);
    ads->adLoadingPanel = panel;
    return ads;
  }
  // Made, started and told the SDK is ready.
  AdController* MakeReady() {
    Make();
    ads->StartAdController();
    sdk.RaiseInitialized();
    return ads;
  }
  // Frames for that much real time (what the ad clocks and the pause count).
  void Wait(double seconds) {
    const double end = engine.realtimeSinceStartup() + seconds - 1e-9;
    while (engine.realtimeSinceStartup() < end) engine.Step();
  }
  // An interstitial loaded and past its set-up clock.
  void LoadInterstitial() {
    sdk.ready[FakeFormat::Interstitial] = true;
    sdk.Interstitial.OnAdLoadedEvent(AdsIds::InterstitialAdUnitId(), {});
  }
  void LoadRewarded() {
    sdk.ready[FakeFormat::Rewarded] = true;
    sdk.Rewarded.OnAdLoadedEvent(AdsIds::RewardedAdUnitId(), {});
  }
  void LoadAppOpen() {
    sdk.ready[FakeFormat::AppOpen] = true;
    sdk.AppOpen.OnAdLoadedEvent(AdsIds::AppOpenAdUnitId_MAX(), {});
  }
  void Resume() {
    engine.SetPaused(true);
    engine.SetPaused(false);
  }

  vb::SettingsStore store;
  FakeMediationSdk sdk;
  FakeDialogs dialogs;
  SoundLog sound;
  AdController* ads = nullptr;
  vb::GameObject* panel = nullptr;
};
