/*
 * Stateless forwarding from named placements to whichever object can show the ad. Interstitials,
 * rewarded videos and MRECs go to the ad controller, while banners go there or to the banner SDK's
 * manager, depending on the country flag. That flag is read afresh in each banner call, so the
 * route can change between a show and the hide that follows it. The singletons are looked up again
 * on every call too, and no pointer is kept.
 */
#include "ads/AdsManager.h"

#include "ads/AdController.h"
#include "ads/AdsAnalytics.h"
#include "ads/AdsCountry.h"
#include "ads/ZorbAdmobManager.h"
#include "platform/engine/log.h"

using vb::Debug;
using BannerAdTypes = AdController::BannerAdTypes;
using AdType = AdController::AdType;

namespace {
// A country answer "RU" that came after the banner SDK had started leaves its
// banner up: it goes before the mediation banner is asked for, so one banner
// shows at a time. A view the banner SDK makes later stays hidden (the show
// it kept is cancelled).
void RetireBannerSdkBanner() {
  if (!ZorbAdmobManager::instance) return;
  ZorbAdmobManager::instance->HideBanner();
  ZorbAdmobManager::instance->DestroyBanner();
}
}  // namespace

// The log line comes before both guards, so an event that reaches no analytics still leaves a
// trace.
void AdsManager::LogEvent(const std::string& msg) {
  Debug::Log("Events: " + msg);
  if (!AdController::instance) return;
  if (AdsAnalytics* analytics = AdsAnalytics::Live()) analytics->CustomEvent(msg);
}

void AdsManager::ShowInterstitialAD(const std::string& placement) {
  if (!AdController::instance) return;
  Debug::Log("Inter Ad Placement: " + placement);
  AdController::instance->ShowAd(AdType::INTERSTITIAL, placement, {});
  Debug::Log("======================= Show Interstitial =======================");
}

void AdsManager::ShowBannerAD(const std::string& placement) {
  // The controller gates both routes, even the banner SDK's, which never calls it.
  if (!AdController::instance) return;
  if (AdsCountry::russiaCountry) {
    RetireBannerSdkBanner();
    AdController::instance->ShowBannerAd(BannerAdTypes::BANNER, placement);
    Debug::Log("======================= Show Max Banner =======================");
  } else {
    if (ZorbAdmobManager::instance) ZorbAdmobManager::instance->ShowBanner();
    Debug::Log("======================= Show Admob Banner =======================");
  }
}

void AdsManager::HideBannerAD() {
  if (!AdController::instance) return;
  if (AdsCountry::russiaCountry) {
    // Needed when the flag changed after the show: a banner put up while it was false belongs to
    // the banner SDK, and the mediation hide below would not reach it.
    RetireBannerSdkBanner();
    AdController::instance->HideBannerAd(BannerAdTypes::BANNER);
    Debug::Log("======================= Hide Max Banner =======================");
  } else {
    // Through the manager, so a hide that comes before its view cancels an earlier show.
    if (ZorbAdmobManager::instance) ZorbAdmobManager::instance->HideBanner();
    Debug::Log("======================= Hide Admob Banner =======================");
  }
}

void AdsManager::DestroyBannerAD() {
  if (!AdController::instance) return;
  if (AdsCountry::russiaCountry) {
    RetireBannerSdkBanner();
    AdController::instance->DestroyBannerAd(BannerAdTypes::BANNER);
    Debug::Log("======================= Hide Max Banner =======================");
  } else {
    if (ZorbAdmobManager::instance) ZorbAdmobManager::instance->DestroyBanner();
    Debug::Log("======================= Hide Admob Banner =======================");
  }
}

// MRECs travel as the NATIVE banner type, whatever the country; show, hide and destroy must name
// the same type to act on the same ad.
void AdsManager::ShowMRecAD(const std::string& placement) {
  if (AdController::instance) AdController::instance->ShowBannerAd(BannerAdTypes::NATIVE, placement);
  Debug::Log("======================= Show Max MREC =======================");
}

void AdsManager::HideMRecAD() {
  if (AdController::instance) AdController::instance->HideBannerAd(BannerAdTypes::NATIVE);
  Debug::Log("======================= Hide Max MRec =======================");
}

void AdsManager::DestroyMRecAD() {
  if (AdController::instance) AdController::instance->DestroyBannerAd(BannerAdTypes::NATIVE);
  Debug::Log("======================= Destroy Max MRec =======================");
}

void AdsManager::ShowRewardedVideo(const std::string& placement, std::function<void()> rewardAction) {
  Debug::Log("Ad Placement: " + placement);
  // Without a controller the action runs inside this call, before the last log line. The test for
  // an empty action matters because calling an empty std::function throws.
  if (AdController::instance)
    AdController::instance->ShowAd(AdType::REWARDED, placement, std::move(rewardAction));
  else if (rewardAction)
    rewardAction();
  Debug::Log("======================= SHOW REWARDED AD =======================");
}

// Both conditions must hold, and a missing controller answers false before either is asked.
// ShowInterstitialAD does not consult this.
bool AdsManager::IsInterstitialAvailable() {
  return AdController::instance && AdController::instance->IsInterstitialAdAvailable() &&
         AdController::instance->IsInterTimeComplete();
}
