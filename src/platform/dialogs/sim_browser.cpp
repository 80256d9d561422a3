#include "platform/dialogs/sim_browser.h"

#include "platform/engine/sim_events.h"

namespace vb {

SimBrowser::SimBrowser(BrowserSimSettings settings) : settings_(settings) {
  previous_ = Application::SetURLOpener([this](const std::string& url) { Open(url); });
}

SimBrowser::~SimBrowser() { Application::SetURLOpener(std::move(previous_)); }

void SimBrowser::Open(const std::string& url) {
  trace_.Call("OpenURL", {{"url", url}});
  ++away_;
  SimEvents::Post(0, [this, url] {
    trace_.Event("Opened", {{"url", url}});
    if (Engine* e = Engine::Current()) e->CoverApp();
  }, life_);
  if (!settings_.returnAfter) return;
  SimEvents::Post(*settings_.returnAfter, [this, url] {
    --away_;
    trace_.Event("Returned", {{"url", url}});
    if (Engine* e = Engine::Current()) e->UncoverApp();
  }, life_);
}

}  // namespace vb
