// selectable.h: the base of the controls (button, toggle, slider, drop-down, input field).
//
//   control->interactable = false;                  // greyed (disabledColor), takes nothing
//   control->colors.pressedColor = {0.7f, 0.7f, 0.7f, 1};
//   if (control->IsInteractable()) ...              // also false under a non-interactable group
//
// A control tints its targetGraphic (by default the Graphic on its own
// object) with normalColor, highlightedColor (mouse over), pressedColor
// (held), selectedColor or disabledColor, times colorMultiplier. It is
// interactable when its own flag is set, it is active and enabled, and the
// canvas groups above it are interactable (canvas_group.h).
#pragma once

#include "platform/engine/object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace vb {

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
};

class Selectable : public MonoBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None, ColorTint };
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  bool IsInteractable() const;
  bool IsPressed() const { return pressed_ && hovered_; }
  bool IsHighlighted() const { return hovered_; }
  bool IsSelected() const { return selected_; }
  // Makes this the event system's selected object.
  void Select();
  // Sets the target graphic's tint from the state; the layout does it every
  // frame, passing what the canvas groups above allow.
  void RefreshTint();
  void RefreshTint(bool groupsInteractable);

  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

 protected:
  bool pressed_ = false;
  bool hovered_ = false;
  bool selected_ = false;
};

}  // namespace vb
