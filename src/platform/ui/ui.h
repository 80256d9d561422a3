// ui.h: the least UI the game's logic needs: click events and buttons.
//
//   auto* b = go->AddComponent<vb::Button>();
//   b->onClick.AddListener([] { ... });
//   b->Click();   // what a tap does: runs the listeners when active and interactable
//
// Drawing comes with the renderer; a button here is its logic.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/object.h"

namespace vb {

class ClickEvent {
 public:
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke() const {
    auto snapshot = listeners_;
    for (auto& fn : snapshot) fn();
  }

 private:
  std::vector<std::function<void()>> listeners_;
};

class Button : public MonoBehaviour {
 public:
  ClickEvent onClick;
  bool interactable = true;
  // Gives false when the button is inactive or not interactable.
  bool Click();
};

}  // namespace vb
