// mediation_sdk.h: the ad mediation SDK as the ad controller calls it.
//
// One interface with every call the controller makes, and the events the SDK
// raises, one set per format. The live SDK is whatever the app installed;
// without one, Current() is the null SDK: nothing ever loads, is ready or
// calls back, so the game runs with every format off.
//
//   vb::MediationSdk& sdk = vb::MediationSdk::Current();
//   sdk.Rewarded.OnAdHiddenEvent += vb::Bind<&AdController::OnRewardedAdHiddenEvent>(this);
//   sdk.LoadRewardedAd(unit);
//   if (sdk.IsRewardedAdReady(unit)) sdk.ShowRewardedAd(unit, "Get_Houses_Formats");
//
// Contract of every implementation, as with the real SDK: events arrive on
// the main thread in a later frame, never inside the call that caused them;
// a show when not ready answers display failed; a loaded full-screen ad
// expires (interstitial and rewarded after an hour, app-open after four).
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/event.h"

namespace vb {

enum class MaxErrorCode : int32_t {
  Unspecified = -1,
  NoFill = 204,
  AdLoadFailed = -5001,
  AdDisplayFailed = -4205,
  NetworkError = -1000,
  NetworkTimeout = -1001,
  NoNetwork = -1009,
  FullscreenAdAlreadyShowing = -23,
  FullscreenAdNotReady = -24,
  DontKeepActivitiesEnabled = -5602,
};
// "NoFill", "NetworkTimeout", ...: how the controller logs a code.
const char* ToString(MaxErrorCode code);

struct MaxErrorInfo {
  MaxErrorCode Code = MaxErrorCode::Unspecified;
  std::string Message;
};

// What the SDK tells about one ad; revenue in US dollars for one impression.
struct MaxAdInfo {
  std::string AdUnitIdentifier;
  std::string AdFormat;  // "INTER", "REWARDED", "APPOPEN", "BANNER", "MREC"
  std::string NetworkName;
  std::string NetworkPlacement;
  std::string Placement;
  std::string CreativeIdentifier;
  double Revenue = 0;
  std::string RevenuePrecision;  // "exact", "estimated", ...
};

struct MaxReward {
  std::string Label;
  int Amount = 0;
};

struct MaxSdkConfiguration {
  std::string CountryCode;
};

// Anchors, in the SDK's order; the first is the default of a setting.
enum class BannerPosition : int32_t { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };
enum class AdViewPosition : int32_t { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };

// Density-independent units, origin top left.
struct MaxRect {
  float x = 0, y = 0, width = 0, height = 0;
};
struct MaxColor {
  float r = 0, g = 0, b = 0, a = 0;
};

// Events of a full-screen format (interstitial, rewarded, app-open). The
// string is the ad unit identifier. Received reward is raised for rewarded
// ads only, before hidden when the user earned the reward.
struct MaxFullscreenEvents {
  Event<std::string, MaxAdInfo> OnAdLoadedEvent;
  Event<std::string, MaxErrorInfo> OnAdLoadFailedEvent;
  Event<std::string, MaxErrorInfo, MaxAdInfo> OnAdDisplayFailedEvent;
  Event<std::string, MaxAdInfo> OnAdDisplayedEvent;
  Event<std::string, MaxAdInfo> OnAdClickedEvent;
  Event<std::string, MaxAdInfo> OnAdHiddenEvent;
  Event<std::string, MaxReward, MaxAdInfo> OnAdReceivedRewardEvent;
  Event<std::string, MaxAdInfo> OnAdRevenuePaidEvent;
};

// Events of an ad view (banner, MREC).
struct MaxAdViewEvents {
  Event<std::string, MaxAdInfo> OnAdLoadedEvent;
  Event<std::string, MaxErrorInfo> OnAdLoadFailedEvent;
  Event<std::string, MaxAdInfo> OnAdClickedEvent;
  Event<std::string, MaxAdInfo> OnAdRevenuePaidEvent;
};

class MediationSdk {
 public:
  virtual ~MediationSdk() = default;

  // The installed SDK, else the null one. SetCurrent(nullptr) restores the null SDK.
  static MediationSdk& Current();
  static void SetCurrent(MediationSdk* sdk);

  // Privacy and set-up.
  virtual void SetHasUserConsent(bool consent) = 0;
  virtual void SetDoNotSell(bool doNotSell) = 0;
  virtual void SetExtraParameter(const std::string& key, const std::string& value) = 0;
  // Starts initialisation; OnSdkInitializedEvent follows once.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() = 0;
  virtual void ShowMediationDebugger() = 0;
  // Pixels per density-independent unit.
  virtual float GetScreenDensity() = 0;

  Event<MaxSdkConfiguration> OnSdkInitializedEvent;

  // Interstitial.
  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) = 0;
  virtual void ShowInterstitial(const std::string& unit, const std::string& placement, const std::string& customData = "") = 0;
  MaxFullscreenEvents Interstitial;

  // Rewarded.
  virtual void LoadRewardedAd(const std::string& unit) = 0;
  virtual bool IsRewardedAdReady(const std::string& unit) = 0;
  virtual void ShowRewardedAd(const std::string& unit, const std::string& placement, const std::string& customData = "") = 0;
  MaxFullscreenEvents Rewarded;

  // App-open.
  virtual void LoadAppOpenAd(const std::string& unit) = 0;
  virtual bool IsAppOpenAdReady(const std::string& unit) = 0;
  virtual void ShowAppOpenAd(const std::string& unit, const std::string& placement, const std::string& customData = "") = 0;
  MaxFullscreenEvents AppOpen;

  // Banner: created hidden; loads at once and refreshes every 30 s while shown.
  virtual void CreateBanner(const std::string& unit, BannerPosition position) = 0;
  virtual void SetBannerWidth(const std::string& unit, float width) = 0;
  virtual void SetBannerPlacement(const std::string& unit, const std::string& placement) = 0;
  virtual void SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unit, MaxColor color) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;
  virtual void LoadBanner(const std::string& unit) = 0;
  // Only the height is meaningful; 0 when there is no banner.
  virtual MaxRect GetBannerLayout(const std::string& unit) = 0;
  MaxAdViewEvents Banner;

  // MREC (300 x 250): created hidden, at an anchor or at x, y.
  virtual void CreateMRec(const std::string& unit, AdViewPosition position) = 0;
  virtual void CreateMRec(const std::string& unit, float x, float y) = 0;
  virtual void SetMRecPlacement(const std::string& unit, const std::string& placement) = 0;
  virtual void ShowMRec(const std::string& unit) = 0;
  virtual void HideMRec(const std::string& unit) = 0;
  MaxAdViewEvents MRec;
};

// Nothing loads, nothing is ready, no event is ever raised.
class NullMediationSdk : public MediationSdk {
 public:
  void SetHasUserConsent(bool) override {}
  void SetDoNotSell(bool) override {}
  void SetExtraParameter(const std::string&, const std::string&) override {}
  void InitializeSdk() override {}
  bool IsInitialized() override { return false; }
  void ShowMediationDebugger() override {}
  float GetScreenDensity() override { return 1; }
  void LoadInterstitial(const std::string&) override {}
  bool IsInterstitialReady(const std::string&) override { return false; }
  void ShowInterstitial(const std::string&, const std::string&, const std::string&) override {}
  void LoadRewardedAd(const std::string&) override {}
  bool IsRewardedAdReady(const std::string&) override { return false; }
  void ShowRewardedAd(const std::string&, const std::string&, const std::string&) override {}
  void LoadAppOpenAd(const std::string&) override {}
  bool IsAppOpenAdReady(const std::string&) override { return false; }
  void ShowAppOpenAd(const std::string&, const std::string&, const std::string&) override {}
  void CreateBanner(const std::string&, BannerPosition) override {}
  void SetBannerWidth(const std::string&, float) override {}
  void SetBannerPlacement(const std::string&, const std::string&) override {}
  void SetBannerExtraParameter(const std::string&, const std::string&, const std::string&) override {}
  void SetBannerBackgroundColor(const std::string&, MaxColor) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
  void LoadBanner(const std::string&) override {}
  MaxRect GetBannerLayout(const std::string&) override { return {}; }
  void CreateMRec(const std::string&, AdViewPosition) override {}
  void CreateMRec(const std::string&, float, float) override {}
  void SetMRecPlacement(const std::string&, const std::string&) override {}
  void ShowMRec(const std::string&) override {}
  void HideMRec(const std::string&) override {}
};

}  // namespace vb
