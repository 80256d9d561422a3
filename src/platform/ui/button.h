// button.h: a control that runs its onClick listeners when tapped.
//
//   auto* b = go->AddComponent<vb::Button>();      // with an Image as its look
//   b->onClick.AddListener([] { ... });
//   b->Click();   // what a tap does: false (and nothing) when not interactable or inactive
//
// A tap clicks when the release lands on the same button that took the
// press (event_system.h), and only while the button is interactable through
// its canvas groups. The look: normal, pressed and disabled tints of its
// target graphic (selectable.h).
#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace vb {

class Button : public Selectable, public IPointerClickHandler {
 public:
  ClickEvent onClick;
  // Runs onClick when active and interactable; false otherwise.
  bool Click();
  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace vb
