// The build's ad unit identifiers. They are the units of this build's test
// account; a release build swaps in its own.
#include "ads/AdController.h"

std::string AdsIds::SDKKey() {
  return "vB7qK2mXn4R8tY1pLs9dW3eZ6hJc0fGaUo5iN_rTkE2wQxMbV7yHpD4lCz8sA1gFjK6nR3uO9tX0eW5qY2mB7d";
}
std::string AdsIds::InterstitialAdUnitId() { return "3a7f1c9e5b2d8046"; }
std::string AdsIds::RewardedAdUnitId() { return "8e4b0d6f2a9c1357"; }
std::string AdsIds::BannerAdUnitId() { return "c5d1e7a3f9b20864"; }
std::string AdsIds::MRECBannerAdUnitId() { return "1f6a2e8c4d0b9753"; }
std::string AdsIds::AppOpenAdUnitId_MAX() { return "7b3c9f5e1a6d2408"; }
std::string AdsIds::AdmobBannerKey() { return "ca-app-pub-4821736950182364/7305918462"; }
