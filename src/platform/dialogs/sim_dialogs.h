// sim_dialogs.h: the native alert dialog simulated, drawn on the
// "SimDialogs" overlay (above the ads) as /SimDialogs/alert with its
// "title", "message" and buttons "button0", "button1", ...
//
//   vb::AlertSimSettings s;  s.closeAfter = 1.0;  s.button = 0;   // pressed by itself after 1 s
//   vb::SimDialogs dialogs(s);          // NativeDialogs::Current() while it lives
//
// A press closes the dialog at once; OnComplete follows in a later frame
// with the button's index. A second alert while one is open stacks above
// it as "alert2", "alert3", ... The scripted button is clamped to the
// alert's buttons. Traced as piece "alert".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/alert_dialog.h"
#include "platform/engine/trace.h"

namespace vb {

struct AlertSimSettings {
  std::optional<double> closeAfter;  // none: the user closes it
  int button = 0;
};

class SimDialogs : public NativeDialogs {
 public:
  explicit SimDialogs(AlertSimSettings settings = {});
  ~SimDialogs() override;
  SimDialogs(const SimDialogs&) = delete;
  SimDialogs& operator=(const SimDialogs&) = delete;

  std::shared_ptr<AlertHandle> ShowAlert(const std::string& title, const std::string& message,
                                         const std::vector<std::string>& buttons = {"OK"}) override;
  // Alerts open now.
  int openCount() const;
  bool IsAlertOpen() const override { return !open_.empty(); }

 private:
  class Handle;
  void Press(int alertId, int button);

  AlertSimSettings settings_;
  TracePiece trace_{"alert"};
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  struct Open {
    int id;
    std::string path;
    std::shared_ptr<Handle> handle;
    int buttons;
  };
  std::vector<Open> open_;
  int nextId_ = 1;
};

}  // namespace vb
