/*
 * Keeps a list of open alerts, draws each on an overlay and turns a button press into a completion
 * event. A click and the scripted timer both end in Press, which takes the alert off the list,
 * removes its drawing and posts the event. The posted callbacks use this object, so life_, which
 * lasts as long as it does, goes with each post.
 */
#include "platform/dialogs/sim_dialogs.h"

#include <algorithm>

#include "platform/engine/sim_events.h"
#include "platform/ui/sim_overlay.h"

namespace vb {

class SimDialogs::Handle : public AlertHandle {
 public:
  void Close() { open_ = false; }
};

SimDialogs::SimDialogs(AlertSimSettings settings) : settings_(settings) { NativeDialogs::SetCurrent(this); }

SimDialogs::~SimDialogs() {
  // Another instance may have been installed since; then it must stay current.
  if (&NativeDialogs::Current() == this) NativeDialogs::SetCurrent(nullptr);
  for (auto& o : open_) SimOverlay::Remove(o.path);
}

int SimDialogs::openCount() const { return static_cast<int>(open_.size()); }

std::shared_ptr<AlertHandle> SimDialogs::ShowAlert(const std::string& title, const std::string& message,
                                                   const std::vector<std::string>& buttons) {
  trace_.Call("ShowAlert", {{"title", title}, {"message", message}, {"buttons", buttons}});
  // An explicitly empty list would leave nothing to press, a division by zero below and an upper
  // bound of -1 in Press.
  const std::vector<std::string> labels = buttons.empty() ? std::vector<std::string>{"OK"} : buttons;
  auto handle = std::make_shared<Handle>();
  const int id = nextId_++;
  std::string name = "alert";
  // Takes the first free name, because the path is what Remove gets: with "alert" and "alert3"
  // open, the next is "alert2". Names are reused, ids are not.
  for (int n = 2; std::any_of(open_.begin(), open_.end(), [&](const Open& o) { return o.path == "/SimDialogs/" + name; }); ++n)
    name = "alert" + std::to_string(n);
  open_.push_back({id, "/SimDialogs/" + name, handle, static_cast<int>(labels.size())});

  if (Canvas* c = SimOverlay::Canvas("SimDialogs")) {
    GameObject* shade = SimOverlay::FullScreen(c->transform(), name, {0, 0, 0, 0.45f});
    Image* box = CreateImage(shade->transform(), "box", {0.96f, 0.96f, 0.96f, 1}, {560, 300});
    Text* t = CreateText(shade->transform(), "title", title, 34, {520, 50});
    t->color = Color::Black();
    t->alignment = TextAnchor::MiddleCenter;
    RectTransform::Of(t)->anchoredPosition = {0, 100};
    Text* m = CreateText(shade->transform(), "message", message, 26, {520, 110});
    m->color = {0.2f, 0.2f, 0.2f, 1};
    m->alignment = TextAnchor::MiddleCenter;
    RectTransform::Of(m)->anchoredPosition = {0, 20};
    (void)box;
    // The buttons share 520 units around the centre: two get w = 260, centres at -130 and 130, and
    // a width of 248.
    const float w = 520.0f / labels.size();
    for (size_t i = 0; i < labels.size(); ++i) {
      Button* b = CreateButton(shade->transform(), "button" + std::to_string(i), labels[i], {w - 12, 64});
      RectTransform::Of(b)->anchoredPosition = {-260 + w * (i + 0.5f), -100};
      b->GetComponent<Image>()->color = {0.82f, 0.88f, 1, 1};
      const int index = static_cast<int>(i);
      b->onClick.AddListener([this, id, index] { Press(id, index); });
    }
  }
  if (settings_.closeAfter) {
    const int button = settings_.button;
    SimEvents::Post(*settings_.closeAfter, [this, id, button] { Press(id, button); }, life_);
  }
  return handle;
}

// A click and the timer may both come for one alert; the lookup by id lets only the first through.
void SimDialogs::Press(int alertId, int button) {
  auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.id == alertId; });
  if (it == open_.end()) return;  // pressed once already
  Open o = *it;
  open_.erase(it);
  // A scripted button 5 on an alert with two buttons becomes 1.
  button = std::clamp(button, 0, o.buttons - 1);
  SimOverlay::Remove(o.path);
  o.handle->Close();
  std::shared_ptr<Handle> handle = o.handle;
  // The captured handle keeps the alert alive until its event, even if the caller has dropped it.
  SimEvents::Post(0, [this, handle, button] {
    trace_.Event("Completed", {{"button", button}});
    handle->OnComplete(button);
  }, life_);
}

}  // namespace vb
