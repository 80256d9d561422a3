#include "ads/InternetCheck.h"

#include "platform/device/device.h"
#include "platform/engine/event.h"
#include "platform/engine/log.h"

using vb::Debug;

void InternetCheck::Start() {
  Invoke("Internet", 0, [this] { Internet(); });
}

void InternetCheck::OnDestroy() { Unsubscribe(); }

void InternetCheck::Internet() { CheckConnection(); }

void InternetCheck::CheckConnection() {
  if (vb::Network::internetReachability() == vb::NetworkReachability::NotReachable) {
    // A wait for another alert checks every frame: its line is written once, at its start.
    if (!waitingForOtherAlert_) Debug::Log("No internet connection");
    // The open alert's close checks again: a second one would only stack.
    if (alert && alert->open()) return;
    // Another alert is up (the ads' "Try Later"): ask once it is closed.
    if (vb::NativeDialogs::Current().IsAlertOpen()) {
      waitingForOtherAlert_ = true;
      if (!IsInvoking("Internet")) Invoke("Internet", 0, [this] { Internet(); });
      return;
    }
    waitingForOtherAlert_ = false;
    ShowNativeAlert();
    return;
  }
  waitingForOtherAlert_ = false;
  // Retry while already watching must not start a second chain.
  if (!IsInvoking("Internet")) Invoke("Internet", 0, [this] { Internet(); });
}

void InternetCheck::ShowNativeAlert() {
  Unsubscribe();
  alert = vb::NativeDialogs::Current().ShowAlert(kTitle, kMessage);
  if (!alert) return;
  alert->OnComplete += vb::Bind<&InternetCheck::OnAlertCompleteHandler>(this);
  subscribed_ = true;
}

void InternetCheck::OnAlertCompleteHandler(int) {
  Unsubscribe();
  alert.reset();
  CheckConnection();
}

void InternetCheck::Retry_Btn_Clicked() { CheckConnection(); }

void InternetCheck::Unsubscribe() {
  if (subscribed_ && alert) alert->OnComplete -= vb::Bind<&InternetCheck::OnAlertCompleteHandler>(this);
  subscribed_ = false;
}
