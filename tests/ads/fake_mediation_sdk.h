// fake_mediation_sdk.h: a mediation SDK for ad tests that records every
// call and raises nothing by itself. A test decides what the SDK answers
// (Ready) and raises its events when it wants, as a later frame would.
//
//   FakeMediationSdk sdk;                       // installed while it lives
//   controller->StartAdController();
//   sdk.RaiseInitialized();
//   sdk.ready[FakeFormat::Rewarded] = true;
//   sdk.Rewarded.OnAdHiddenEvent(unit, {});
//   EXPECT_EQ(sdk.Count("ShowRewardedAd"), 1);
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/ads/mediation_sdk.h"

// Keys for the ready table. Banners and MRECs are left out because the SDK interface here has no
// readiness query for them.
enum class FakeFormat { Interstitial, Rewarded, AppOpen };

class FakeMediationSdk : public vb::MediationSdk {
 public:
  // The fake installs itself as the current SDK, and its destructor leaves none installed. Two
  // fakes should not overlap, since the end of either one uninstalls the other.
  FakeMediationSdk() { vb::MediationSdk::SetCurrent(this); }
  ~FakeMediationSdk() override { vb::MediationSdk::SetCurrent(nullptr); }

  struct Call {
    std::string name;
    std::vector<std::string> args;
  };
  // Holds the calls in the order they were made, so a test can check sequence as well as number.
  std::vector<Call> calls;
  // A format that was not set reads as not ready, because looking up a missing key in the map
  // inserts false.
  std::map<FakeFormat, bool> ready;
  // Keeps just the latest value for a key, while the call list still shows each time it was set.
  std::map<std::string, std::string> extraParameters;
  bool initialized = false;
  float density = 2;
  vb::MaxRect bannerLayout{0, 0, 320, 50};

  // Compares whole names, so counting CreateMRec leaves out the calls recorded as CreateMRecAt.
  int Count(const std::string& name) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; }));
  }
  // Searches from the newest call backwards and gives null when there is none. The pointer leads
  // into the call list, so use it before another call is recorded, which may move the list in
  // memory.
  const Call* Last(const std::string& name) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
  // The flag is set before the event is raised, so a handler that asks IsInitialized already gets
  // true. With no handler attached, only the flag changes.
  void RaiseInitialized() {
    initialized = true;
    if (OnSdkInitializedEvent) OnSdkInitializedEvent(vb::MaxSdkConfiguration{});
  }

  void SetHasUserConsent(bool c) override { Record("SetHasUserConsent", {c ? "true" : "false"}); }
  void SetDoNotSell(bool d) override { Record("SetDoNotSell", {d ? "true" : "false"}); }
  void SetExtraParameter(const std::string& k, const std::string& v) override {
    extraParameters[k] = v;
    Record("SetExtraParameter", {k, v});
  }
  // Asking for initialisation does not complete it: IsInitialized stays false until the test calls
  // RaiseInitialized.
  void InitializeSdk() override { Record("InitializeSdk", {}); }
  bool IsInitialized() override { return initialized; }
  void ShowMediationDebugger() override { Record("ShowMediationDebugger", {}); }
  float GetScreenDensity() override { return density; }

  void LoadInterstitial(const std::string& u) override { Record("LoadInterstitial", {u}); }
  // Readiness belongs to the format and the unit is ignored, so two units of one format share an
  // answer. Showing an ad does not clear it; the test has to. Queries are not recorded and do not
  // appear in the counts.
  bool IsInterstitialReady(const std::string&) override { return ready[FakeFormat::Interstitial]; }
  // Only the unit and the placement are kept. The third string is dropped, so a test cannot check
  // it here.
  void ShowInterstitial(const std::string& u, const std::string& p, const std::string&) override {
    Record("ShowInterstitial", {u, p});
  }
  void LoadRewardedAd(const std::string& u) override { Record("LoadRewardedAd", {u}); }
  bool IsRewardedAdReady(const std::string&) override { return ready[FakeFormat::Rewarded]; }
  void ShowRewardedAd(const std::string& u, const std::string& p, const std::string&) override {
    Record("ShowRewardedAd", {u, p});
  }
  void LoadAppOpenAd(const std::string& u) override { Record("LoadAppOpenAd", {u}); }
  bool IsAppOpenAdReady(const std::string&) override { return ready[FakeFormat::AppOpen]; }
  void ShowAppOpenAd(const std::string& u, const std::string& p, const std::string&) override {
    Record("ShowAppOpenAd", {u, p});
  }

  void CreateBanner(const std::string& u, vb::BannerPosition p) override {
    // The position is stored as the number of its enum value, so a test must compare it with the
    // same cast turned into text.
    Record("CreateBanner", {u, std::to_string(static_cast<int>(p))});
  }
  // std::to_string writes a float with six decimals, so a width of 320 is recorded as
  // "320.000000".
  void SetBannerWidth(const std::string& u, float w) override { Record("SetBannerWidth", {u, std::to_string(w)}); }
  void SetBannerPlacement(const std::string& u, const std::string& p) override { Record("SetBannerPlacement", {u, p}); }
  void SetBannerExtraParameter(const std::string& u, const std::string& k, const std::string& v) override {
    Record("SetBannerExtraParameter", {u, k, v});
  }
  void SetBannerBackgroundColor(const std::string& u, vb::MaxColor c) override {
    // The colour takes up arguments 1 to 4 in the order red, green, blue, alpha, after the unit at
    // 0.
    Record("SetBannerBackgroundColor", {u, std::to_string(c.r), std::to_string(c.g), std::to_string(c.b), std::to_string(c.a)});
  }
  void ShowBanner(const std::string& u) override { Record("ShowBanner", {u}); }
  void HideBanner(const std::string& u) override { Record("HideBanner", {u}); }
  void LoadBanner(const std::string& u) override { Record("LoadBanner", {u}); }
  vb::MaxRect GetBannerLayout(const std::string&) override { return bannerLayout; }
  void CreateMRec(const std::string& u, vb::AdViewPosition p) override {
    Record("CreateMRec", {u, std::to_string(static_cast<int>(p))});
  }
  void CreateMRec(const std::string& u, float x, float y) override {
    // Recorded under its own name so that a test can tell placement by coordinates from placement
    // by a named position.
    Record("CreateMRecAt", {u, std::to_string(x), std::to_string(y)});
  }
  void SetMRecPlacement(const std::string& u, const std::string& p) override { Record("SetMRecPlacement", {u, p}); }
  void ShowMRec(const std::string& u) override { Record("ShowMRec", {u}); }
  void HideMRec(const std::string& u) override { Record("HideMRec", {u}); }

 private:
  void Record(std::string name, std::vector<std::string> args) { calls.push_back({std::move(name), std::move(args)}); }
};
