// sim_mediation_sdk.h: the mediation SDK simulated as a real one behaves,
// scripted by a scenario (see docs/sim.md), drawn on the "SimAds" overlay.
//
//   vb::MediationSimSettings s;                    // defaults: a normal session
//   s.rewarded.loads = {{0.5, true}};
//   vb::SimMediationSdk sdk(s);                    // MediationSdk::Current() while it lives
//   sdk.InitializeSdk();                           // SdkInitialized after s.initLatency
//
// Every answer is queued on SimEvents: delivered in a later frame, never
// inside the call, after real-time latencies (so it works at time scale 0).
// Loaded full-screen ads expire (interstitial and rewarded after 1 h,
// app-open after 4 h). A show answers display failed when the ad is not
// ready (FullscreenAdNotReady) or another full-screen ad of this SDK is on
// screen (FullscreenAdAlreadyShowing); refused shows take no `shows` entry.
// A show with a scripted entry raises its events at their delays and is on
// screen until its first hidden or display failed; without one it is
// interactive: the interstitial's close button comes after 3 s, the
// rewarded ad counts 10 s down (a close before the end gives no reward),
// the app-open ad closes at once (with `viewerClosesAfter`, a viewer
// presses close that long after it may). Banners and MRECs load when created, on
// LoadBanner and every 30 s while shown; each ad shown raises revenue paid.
// A full-screen ad pauses the app while it is on screen, as an ad activity
// does on a phone: from the show that goes ahead to its first hidden or
// display failed, the engine is covered (Engine::CoverApp, in a later frame,
// traced "AppCovered"), and the cover is lifted in the frame after that close
// ("AppUncovered"), so the app's resume follows the close's own event.
// Every call and event is traced as piece "mediation"; the questions
// (Is...Ready, GetScreenDensity, GetBannerLayout) only when the answer
// differs from the last one traced for that unit.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/mediation_sdk.h"
#include "platform/ads/sim_ad_script.h"
#include "platform/engine/trace.h"

namespace vb {

struct MediationSimSettings {
  uint32_t seed = 1;
  double initLatency = 1.0;
  std::string countryCode = "US";
  // Pixels per density-independent unit, answered as is (0 included).
  float density = 1;
  SimFormatScript interstitial, rewarded, appOpen, banner, mrec;
  // Whether ShowMediationDebugger draws its panel (a corner panel, closable).
  bool showDebugger = true;
  // Interactive shows.
  double interstitialCloseAfter = 3;
  double rewardedCountdown = 10;
  // A viewer who closes each interactive ad as soon as it may (the interstitial
  // and app-open ad when their close button comes, the rewarded ad once the
  // reward is earned), so a run with no one at the screen goes on. None by
  // default; headless runs have one unless the scenario says otherwise.
  std::optional<double> viewerClosesAfter;

  MediationSimSettings();
};

class SimMediationSdk : public MediationSdk {
 public:
  static constexpr double kFullscreenExpiry = 3600;
  static constexpr double kAppOpenExpiry = 4 * 3600;
  static constexpr double kRefreshInterval = 30;

  explicit SimMediationSdk(MediationSimSettings settings = {});
  ~SimMediationSdk() override;
  SimMediationSdk(const SimMediationSdk&) = delete;
  SimMediationSdk& operator=(const SimMediationSdk&) = delete;

  void SetHasUserConsent(bool consent) override;
  void SetDoNotSell(bool doNotSell) override;
  void SetExtraParameter(const std::string& key, const std::string& value) override;
  void InitializeSdk() override;
  bool IsInitialized() override { return initialized_; }
  void ShowMediationDebugger() override;
  float GetScreenDensity() override;

  void LoadInterstitial(const std::string& unit) override;
  bool IsInterstitialReady(const std::string& unit) override;
  void ShowInterstitial(const std::string& unit, const std::string& placement, const std::string& customData = "") override;
  void LoadRewardedAd(const std::string& unit) override;
  bool IsRewardedAdReady(const std::string& unit) override;
  void ShowRewardedAd(const std::string& unit, const std::string& placement, const std::string& customData = "") override;
  void LoadAppOpenAd(const std::string& unit) override;
  bool IsAppOpenAdReady(const std::string& unit) override;
  void ShowAppOpenAd(const std::string& unit, const std::string& placement, const std::string& customData = "") override;

  void CreateBanner(const std::string& unit, BannerPosition position) override;
  void SetBannerWidth(const std::string& unit, float width) override;
  void SetBannerPlacement(const std::string& unit, const std::string& placement) override;
  void SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) override;
  void SetBannerBackgroundColor(const std::string& unit, MaxColor color) override;
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;
  void LoadBanner(const std::string& unit) override;
  MaxRect GetBannerLayout(const std::string& unit) override;
  void CreateMRec(const std::string& unit, AdViewPosition position) override;
  void CreateMRec(const std::string& unit, float x, float y) override;
  void SetMRecPlacement(const std::string& unit, const std::string& placement) override;
  void ShowMRec(const std::string& unit) override;
  void HideMRec(const std::string& unit) override;

  // For tests and the debugger.
  std::optional<bool> hasUserConsent() const { return consent_; }
  std::optional<bool> doNotSell() const { return doNotSell_; }
  const std::map<std::string, std::string>& extraParameters() const { return extras_; }
  // Whether a full-screen ad of this SDK is on screen.
  bool fullscreenShowing() const { return showing_ != nullptr; }
  // Whether the banner (or MREC) of the unit is drawn: shown and holding an ad.
  bool adViewVisible(const std::string& unit) const;

  enum class Kind { Interstitial, Rewarded, AppOpen, Banner, MRec };

 private:
  struct Fullscreen;
  struct Showing;
  struct AdView;

  Fullscreen& Full(Kind k);
  void Load(Kind k, const std::string& unit);
  bool IsReady(Kind k, const std::string& unit);
  void Show(Kind k, const std::string& unit, const std::string& placement);
  void RunScripted(const SimShowEntry& entry);
  void RunInteractive();
  void Deliver(SimAdEvent e, int showingId);
  void EndShowing(int showingId);
  // Pauses (covers) or resumes the app in a later frame.
  void CoverApp(bool on);
  void DrawShowing();
  void AddCloseButton(int showingId);

  AdView* View(Kind k, const std::string& unit, const char* call);
  void CreateView(Kind k, const std::string& unit);
  void LoadView(Kind k, const std::string& unit);
  void SetViewShown(Kind k, const std::string& unit, bool shown);
  void ScheduleRefresh(Kind k, const std::string& unit);
  void Impression(Kind k, const std::string& unit);
  void DrawView(Kind k, const std::string& unit);

  MaxAdInfo Info(Kind k, const std::string& unit, const std::string& placement) const;
  void Raise(Kind k, const char* event, const std::string& unit, TraceArgs extra = TraceArgs::object());
  uint64_t Post(double delay, std::function<void()> fn);
  void Query(const std::string& call, const TraceArgs& args);

  MediationSimSettings settings_;
  TracePiece trace_{"mediation"};
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  bool initStarted_ = false, initialized_ = false;
  std::optional<bool> consent_, doNotSell_;
  std::map<std::string, std::string> extras_;
  std::unique_ptr<Fullscreen> full_[3];
  std::unique_ptr<Showing> showing_;
  std::map<int, std::unique_ptr<Showing>> ended_;
  std::map<std::string, std::string> lastQuery_;
  int nextShowingId_ = 1;
  std::map<std::pair<Kind, std::string>, std::unique_ptr<AdView>> views_;
  uint64_t loadsOf_[5] = {};
  uint64_t impressionsOf_[5] = {};
  int creative_ = 0;
};

}  // namespace vb
