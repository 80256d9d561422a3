/*
 * Answers the AdController's events while enabled. Awake keeps the first object as instance and
 * destroys later ones; OnEnable and OnDisable add and remove the same four handlers, with
 * subscribed_ keeping the two in balance. The review handler puts up the rate dialog and hides the
 * native banner, the remote-config handler copies a number into dummyDefaultRemoteValue, and the
 * reward handlers only log.
 */
#include "ads/PluginCallbacksTest.h"

#include <cmath>
#include <limits>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/NativeAndroidRateDialogListener.h"
#include "ads/RateDialogResources.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/log.h"

using vb::Debug;

// Returns null after logging the error, so the caller still has to test the result.
PluginCallbacksTest* PluginCallbacksTest::Instance() {
  if (!instance)
    Debug::LogError("AdController instance is null. Make sure the instance is initialized before accessing it.");
  return instance.get();
}

void PluginCallbacksTest::Awake() {
  if (instance && instance != this) {
    Object::Destroy(gameObject());
    return;
  }
  // OnEnable compares itself with this reference, so it must be set before the handlers are
  // subscribed.
  instance = this;
}

void PluginCallbacksTest::OnEnable() {
  // A duplicate waiting for its destroy must not answer twice.
  if (subscribed_ || instance != this) return;
  AdController::noRewardedVideoMethod += vb::Bind<&PluginCallbacksTest::NoRewardedVideo>(this);
  AdController::cancelRewardedAdMethod += vb::Bind<&PluginCallbacksTest::CancelRewardedAd>(this);
  AdController::reviewDialogMethod += vb::Bind<&PluginCallbacksTest::promptReviewDialog>(this);
  AdController::onFirebaseRemoteConfigSuccess += vb::Bind<&PluginCallbacksTest::OnRemoteDataFetched>(this);
  subscribed_ = true;
}

void PluginCallbacksTest::OnDisable() {
  if (!subscribed_) return;
  AdController::noRewardedVideoMethod -= vb::Bind<&PluginCallbacksTest::NoRewardedVideo>(this);
  AdController::cancelRewardedAdMethod -= vb::Bind<&PluginCallbacksTest::CancelRewardedAd>(this);
  AdController::reviewDialogMethod -= vb::Bind<&PluginCallbacksTest::promptReviewDialog>(this);
  AdController::onFirebaseRemoteConfigSuccess -= vb::Bind<&PluginCallbacksTest::OnRemoteDataFetched>(this);
  subscribed_ = false;
}

void PluginCallbacksTest::OnDestroy() {
  // Covers a destroy that comes while still subscribed; after an earlier disable the subscribed_
  // test makes this call do nothing.
  OnDisable();
  // A duplicate being destroyed must not clear the reference to the first object.
  if (instance == this) instance.reset();
}

void PluginCallbacksTest::promptReviewDialog() {
  if (!AdConstants::shouldDisplayRateMenu()) return;
  Debug::Log("Rate event called");
  // A second prompt while the dialog is up would stack another on it.
  if (vb::FindObjectOfType<NativeAndroidRateDialogListener>()) return;
  // When no dialog could be built, the native banner stays as it is.
  if (!RateDialogResources::Instantiate(RateDialogResources::NameForScreen())) return;
  if (AdController::instance) AdController::instance->HideBannerAd(AdController::BannerAdTypes::NATIVE);
}

void PluginCallbacksTest::NoRewardedVideo() {
  Debug::Log("=========================================================== No Rewards===========================================================");
}

void PluginCallbacksTest::CancelRewardedAd() { Debug::Log("========== Cancel Reward ================="); }

void PluginCallbacksTest::EarnedReward() { Debug::Log("========== Earned Reward ================="); }

void PluginCallbacksTest::OnRemoteDataFetched(std::map<std::string, vb::ConfigValue>) {
  Debug::Log("==============> Firebase Data Fetched => User Side <==============");
  // The map passed to the handler is not used; the values come from the remote configuration
  // itself.
  for (const auto& [key, value] : vb::RemoteConfig::AllValues()) {
    if (dummyRemoteKey.find(key) == std::string::npos) continue;
    std::optional<double> number = value.DoubleValue();
    // Taken whole, toward zero; a value that does not fit ends the walk as a failed conversion would.
    if (!number || !std::isfinite(*number) || *number >= 2147483648.0 || *number <= -2147483649.0) {
      Debug::LogError("Error Occur: '" + value.StringValue() + "' of " + key + " is not a 32-bit number");
      // Leaves dummyDefaultRemoteValue as it was, or as an earlier key in this walk set it.
      return;
    }
    // The limits above are exclusive because the fraction is dropped here: 2147483647.9 becomes
    // 2147483647 and -2147483648.5 becomes -2147483648, and both fit. Casting a value outside that
    // range would be undefined behaviour.
    dummyDefaultRemoteValue = static_cast<int32_t>(std::trunc(*number));
  }
}
