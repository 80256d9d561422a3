/*
 * Keeps the player's ad, rating and session state in PlayerPrefs and reads it back on each query,
 * so a change takes effect at the next call. The on/off keys read as 1 when unset, so ads and the
 * rate menu start enabled. AdController::Awake advances the session count that CanShowFirstAppOpen
 * tests.
 */
#include "ads/AdConstants.h"

#include <climits>

#include "ads/AdController.h"
#include "ads/ZorbAdmobManager.h"
#include "platform/device/device.h"
#include "platform/engine/garbage_collector.h"
#include "platform/storage/player_prefs.h"

using vb::PlayerPrefs;

bool AdConstants::shouldDisplayAds() { return PlayerPrefs::GetInt(ADS_KEY, 1) == 1; }

// The switch is stored before the banners go, so ShowBannerAd already refuses new ones. Either
// manager may be absent; AdController only hides its view, for reuse.
void AdConstants::disableAds() {
  PlayerPrefs::SetInt(ADS_KEY, 0);
  PlayerPrefs::Save();
  if (AdController::instance) AdController::instance->DestroyBannerAd(AdController::BannerAdTypes::BANNER);
  if (ZorbAdmobManager::instance) ZorbAdmobManager::instance->DestroyBanner();
}

// Brings no banner back: one hidden by disableAds needs a new show call.
void AdConstants::EnableAds() {
  PlayerPrefs::SetInt(ADS_KEY, 1);
  PlayerPrefs::Save();
}

bool AdConstants::shouldDisplayRateMenu() { return PlayerPrefs::GetInt(RATE_KEY, 1) == 1; }

void AdConstants::userHasRatedApp() {
  PlayerPrefs::SetInt(RATE_KEY, 0);
  PlayerPrefs::Save();
}

void AdConstants::CountGameSession() {
  const int n = PlayerPrefs::GetInt(GAME_SESSION_KEY, 0);
  // An edited store may hold the largest count; stay there rather than wrap.
  PlayerPrefs::SetInt(GAME_SESSION_KEY, n == INT_MAX ? n : n + 1);
  // Saved at once: a process killed before its next save would lose the count.
  PlayerPrefs::Save();
}

int AdConstants::getGameSession() { return PlayerPrefs::GetInt(GAME_SESSION_KEY, 0); }

// With a period of 2, counts 0, 2 and 4 pass while 1 and 3 fail. Zero is handled apart because it
// cannot be a divisor.
bool AdConstants::CanShowFirstAppOpen() {
  const int64_t n = getGameSession();
  if (firstAppOpenSession == 0) return n == 0;
  // In 64 bits: INT_MIN % -1 overflows in 32.
  return n % static_cast<int64_t>(firstAppOpenSession) == 0;
}

bool AdConstants::shouldDisplayCPMenu() { return PlayerPrefs::GetInt(CP_MENU_KEY, 1) == 1; }

bool AdConstants::isInternetReachable() {
  const auto r = vb::Network::internetReachability();
  return r == vb::NetworkReachability::ReachableViaCarrierDataNetwork ||
         r == vb::NetworkReachability::ReachableViaLocalAreaNetwork;
}

bool AdConstants::GetInternetStatus() { return isInternetReachable(); }

std::string AdConstants::Colorize(const std::string& text, const std::string& color, bool bold) {
  std::string s = "<color=" + color + ">";
  if (bold) s += "<b>";
  s += text;
  if (bold) s += "</b>";
  return s + "</color>";
}

void AdConstants::EnableGC() {
  vb::GarbageCollector::SetMode(vb::GarbageCollector::Mode::Enabled);
  vb::GarbageCollector::Collect();
}
