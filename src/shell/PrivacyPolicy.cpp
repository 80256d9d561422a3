#include "shell/PrivacyPolicy.h"

#include "ads/AdConstants.h"
#include "ads/AdsManager.h"
#include "analytics/ZorbRemoteConfig.h"
#include "shell/GamePrefs.h"
#include "shell/UIMenu.h"

void PrivacyPolicy::Start() {
  if (agree)
    agree->onClick.AddListener([this] {
      if (!running_.IsRunning()) running_ = StartCoroutine(Agree());
    });
  if (visitPolicy)
    visitPolicy->onClick.AddListener([this] {
      // The page is ours: coming back from it is no return for an app-open ad.
      AdConstants::IsAdWasShowing = true;
      vb::Application::OpenURL(privacyURL);
    });
}

vb::Routine PrivacyPolicy::Agree() {
  SetShown(panel, false);
  if (ZorbRemoteConfig::Inter_Privacy_Ok) AdsManager::ShowInterstitialAD("Inter_Privacy_Ok");
  if (GamePrefs::FirstTimeCheck() == 0) {
    // Stored before the wait: a run killed during the loading resumes at the avatars.
    BeginFirstRunLoading(1);
    co_await vb::WaitForSecondsRealtime(5);
    EndFirstRunLoading();
    // Looked up only after the wait, since the menu could have gone in those five seconds.
    if (UIMenu* menu = UIMenu::instance.get()) SetShown(menu->avatar, true);
    AdsManager::HideMRecAD();
  } else {
    ReturnToMenu();
  }
}
