// alert_dialog.h: the native alert dialog: a title, a message and buttons.
//
//   std::shared_ptr<vb::AlertHandle> alert = vb::NativeDialogs::Current().ShowAlert(title, message);
//   if (alert) alert->OnComplete += vb::Bind<&InternetCheck::OnAlertCompleteHandler>(this);
//
// ShowAlert may return none (the null dialogs always do). OnComplete is
// raised once, on the main thread in a later frame, with the index of the
// pressed button; the alert is closed by then.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/event.h"

namespace vb {

class AlertHandle {
 public:
  virtual ~AlertHandle() = default;
  Event<int> OnComplete;
  bool open() const { return open_; }

 protected:
  bool open_ = true;
};

class NativeDialogs {
 public:
  virtual ~NativeDialogs() = default;
  static NativeDialogs& Current();
  static void SetCurrent(NativeDialogs* dialogs);

  virtual std::shared_ptr<AlertHandle> ShowAlert(const std::string& title, const std::string& message,
                                                 const std::vector<std::string>& buttons = {"OK"}) = 0;
  // Whether any alert is open now, whoever opened it: the phone shows one at a time, so callers wait.
  virtual bool IsAlertOpen() const { return false; }
};

class NullNativeDialogs : public NativeDialogs {
 public:
  std::shared_ptr<AlertHandle> ShowAlert(const std::string&, const std::string&, const std::vector<std::string>&) override {
    return nullptr;
  }
};

}  // namespace vb
