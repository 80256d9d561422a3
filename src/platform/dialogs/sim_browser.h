// sim_browser.h: the phone's browser simulated, for the addresses the app
// opens (Application::OpenURL): the app pauses while the browser has the
// screen, as it does on a phone, and resumes when the user comes back.
//
//   vb::BrowserSimSettings s;  s.returnAfter = 5;   // the user reads for 5 s, then comes back
//   vb::SimBrowser browser(s);                      // the URL opener while it lives
//
// Opening an address covers the app (Engine::CoverApp) in a later frame;
// `returnAfter` seconds of real time later the cover is lifted (none: the
// user never comes back in this run). Frames go on meanwhile, since the
// rest of the simulated platform answers in frames. The page is not
// fetched or drawn. Traced as piece "browser": call OpenURL (url), events
// Opened and Returned (url).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/trace.h"

namespace vb {

struct BrowserSimSettings {
  std::optional<double> returnAfter = 5.0;
};

class SimBrowser {
 public:
  explicit SimBrowser(BrowserSimSettings settings = {});
  ~SimBrowser();
  SimBrowser(const SimBrowser&) = delete;
  SimBrowser& operator=(const SimBrowser&) = delete;

  void Open(const std::string& url);
  // Addresses the user is reading: from the open to the return.
  int away() const { return away_; }

 private:
  BrowserSimSettings settings_;
  TracePiece trace_{"browser"};
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  Application::URLOpener previous_;
  int away_ = 0;
};

}  // namespace vb
