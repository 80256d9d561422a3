/*
 * Stands in for the system browser by taking over the application's URL opener while it lives.
 * Opening a URL queues a page, covers the app and draws a full-screen card; a timer or the card's
 * button then calls Return, which uncovers the app.
 */
#include "platform/dialogs/sim_browser.h"

#include "platform/engine/sim_events.h"
#include "platform/ui/sim_overlay.h"

namespace vb {

namespace {
constexpr const char* kCard = "/SimDialogs/browser";
}  // namespace

SimBrowser::SimBrowser(BrowserSimSettings settings) : settings_(settings) {
  previous_ = Application::SetURLOpener([this](const std::string& url) { Open(url); });
}

SimBrowser::~SimBrowser() {
  // Hands back the opener that was installed before this one.
  Application::SetURLOpener(std::move(previous_));
  if (!pending_.empty()) SimOverlay::Remove(kCard);
}

void SimBrowser::Open(const std::string& url) {
  trace_.Call("OpenURL", {{"url", url}});
  const int id = nextId_++;
  pending_.push_back({id, url, 0});
  SimEvents::Post(0, [this, url] {
    trace_.Event("Opened", {{"url", url}});
    if (Engine* e = Engine::Current()) e->CoverApp();
  }, life_);
  Draw(url);
  // Without returnAfter no return is queued, and the page stays until the button is pressed.
  if (settings_.returnAfter) pending_.back().due = SimEvents::Post(*settings_.returnAfter, [this, id] { Return(id); }, life_);
}

void SimBrowser::Draw(const std::string& url) {
  // The browser has the whole screen: nothing of the game takes a tap meanwhile.
  Canvas* c = SimOverlay::Canvas("SimDialogs");
  if (!c) return;
  // An earlier card is replaced, so the newest URL is the one shown.
  SimOverlay::Remove(kCard);
  GameObject* card = SimOverlay::FullScreen(c->transform(), "browser", {0.96f, 0.96f, 0.97f, 1});
  Text* t = CreateText(card->transform(), "url", url, 24, {1100, 60});
  t->color = Color::Black();
  t->alignment = TextAnchor::MiddleCenter;
  RectTransform::Of(t)->anchoredPosition = {0, 60};
  Button* back = CreateButton(card->transform(), "back", "Back to the game", {360, 80});
  RectTransform::Of(back)->anchoredPosition = {0, -60};
  // In a later frame, as the system's back does.
  back->onClick.AddListener([this] {
    for (Pending& p : pending_) {
      // Cancels the timed return so each page returns once. With two pages open, one press returns
      // both.
      SimEvents::Cancel(p.due);
      p.due = SimEvents::Post(0, [this, id = p.id] { Return(id); }, life_);
    }
  });
}

void SimBrowser::Return(int id) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->id != id) continue;
    // Copied because erasing the entry destroys its url, which the trace still needs.
    const std::string url = it->url;
    pending_.erase(it);
    if (pending_.empty()) SimOverlay::Remove(kCard);
    trace_.Event("Returned", {{"url", url}});
    if (Engine* e = Engine::Current()) e->UncoverApp();
    return;
  }
}

}  // namespace vb
