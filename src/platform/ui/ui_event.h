// ui_event.h: the listener lists of UI controls (a button's onClick, a slider's onValueChanged).
//
//   button->onClick.AddListener([] { vb::Debug::Log("tapped"); });
//   int id = slider->onValueChanged.AddListener([](float v) { ... });
//   slider->onValueChanged.RemoveListener(id);
//
// Listeners run in the order they were added, on a snapshot, so a listener
// may add or remove others. A listener that throws is logged at error level
// and the others still run: one broken handler never stops the game.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vb {

// Logs a listener's exception at error level ("UI: <where> threw: <what>").
void ReportUIException(const std::string& where, const char* what);

template <class... Args>
class UIEvent {
 public:
  using Fn = std::function<void(Args...)>;
  // Gives an id for RemoveListener.
  int AddListener(Fn fn) {
    listeners_.push_back({++nextId_, std::move(fn)});
    return nextId_;
  }
  void RemoveListener(int id) {
    for (size_t i = 0; i < listeners_.size(); ++i)
      if (listeners_[i].first == id) {
        listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& l : snapshot) {
      try {
        l.second(args...);
      } catch (const std::exception& e) {
        ReportUIException("a listener", e.what());
      } catch (...) {
        ReportUIException("a listener", "unknown exception");
      }
    }
  }

 private:
  std::vector<std::pair<int, Fn>> listeners_;
  int nextId_ = 0;
};

using ClickEvent = UIEvent<>;

}  // namespace vb
