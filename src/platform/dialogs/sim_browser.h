// sim_browser.h: the phone's browser simulated, for the addresses the app
// opens (Application::OpenURL): the app pauses while the browser has the
// screen, as it does on a phone, and resumes when the user comes back.
//
//   vb::BrowserSimSettings s;  s.returnAfter = 5;   // the user reads for 5 s, then comes back
//   vb::SimBrowser browser(s);                      // the URL opener while it lives
//
// Opening an address covers the app (Engine::CoverApp) in a later frame
// and draws the browser over everything as /SimDialogs/browser (the
// address as "url", and "back"); `returnAfter` seconds of real time later,
// or in the frame after a tap on back, the user returns and the cover is
// lifted (no returnAfter: only back returns). Frames go on meanwhile, since
// the rest of the simulated platform answers in frames. The page is not
// fetched. Traced as piece "browser": call OpenURL (url), events Opened and
// Returned (url).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
  int away() const { return static_cast<int>(pending_.size()); }

 private:
  BrowserSimSettings settings_;
  TracePiece trace_{"browser"};
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  struct Pending {
    int id;
    std::string url;
    uint64_t due;  // the return's queued item
  };
  void Draw(const std::string& url);
  void Return(int id);

  Application::URLOpener previous_;
  std::vector<Pending> pending_;
  int nextId_ = 1;
};

}  // namespace vb
