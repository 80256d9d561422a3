// InternetCheck.h: keeps the player online. While the device is reachable
// the check runs again every frame; once it is not, a native alert asks the
// player to reconnect, and closing it (or the scene's retry button) checks
// again.
//
//   auto* check = go->AddComponent<InternetCheck>();
//   retry->onClick.AddListener([c = vb::Ref<InternetCheck>(check)] { if (c) c->Retry_Btn_Clicked(); });
//
// Two states: watching (one check scheduled for the next frame) and
// alerting (an alert open, nothing scheduled). There is never more than one
// scheduled check nor more than one open alert, however often retry is
// pressed. When the dialog gives no alert back, retry is the way out.
// "No internet connection" is logged at each check that finds the device
// offline, but once for a whole wait for another alert to close.
#pragma once

#include <memory>

#include "platform/dialogs/alert_dialog.h"
#include "platform/engine/object.h"

class InternetCheck : public vb::MonoBehaviour {
 public:
  static inline const char* kTitle = "No Internet Connection";
  static inline const char* kMessage = "Check Your Internet Connection And Try Again.";

  std::shared_ptr<vb::AlertHandle> alert;

  void Start() override;
  void OnDestroy() override;

  void Internet();
  void CheckConnection();
  void ShowNativeAlert();
  void OnAlertCompleteHandler(int buttonIndex);
  void Retry_Btn_Clicked();

  bool watching() const { return IsInvoking("Internet"); }

 private:
  void Unsubscribe();
  bool subscribed_ = false;
  bool waitingForOtherAlert_ = false;
};
