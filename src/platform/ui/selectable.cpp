/*
 * Keeps pressed, hovered and selected flags from pointer and selection events and turns them into
 * one tint for the target graphic. Pointer handlers refresh the tint at once, while OnSelect and
 * OnDeselect only store their flag, which shows at the next RefreshTint.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/canvas_group.h"

namespace vb {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupStateOf(gameObject()).interactable;
}

void Selectable::Select() {
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::RefreshTint() { RefreshTint(GroupStateOf(gameObject()).interactable); }

void Selectable::RefreshTint(bool groupsInteractable) {
  Graphic* g = targetGraphic.get();
  if (!g || transition != Transition::ColorTint) return;
  // The same test as IsInteractable, but with the group result passed in, so a caller that already
  // knows it avoids another lookup.
  bool on = interactable && groupsInteractable && isActiveAndEnabled();
  // The first match wins: disabled, pressed, hovered, selected, normal. A held control whose
  // pointer has left is not pressed, because IsPressed also needs hovered_.
  Color c = !on ? colors.disabledColor
            : IsPressed()     ? colors.pressedColor
            : hovered_        ? colors.highlightedColor
            : selected_       ? colors.selectedColor
                              : colors.normalColor;
  float m = colors.colorMultiplier;
  g->CrossFadeColor({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
  pressed_ = hovered_ = false;
  RefreshTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  Select();
  RefreshTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // Not gated by IsInteractable, so a control disabled while held still lets go of its press.
  pressed_ = false;
  RefreshTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  RefreshTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  RefreshTint();
}

void Selectable::OnSelect(BaseEventData&) { selected_ = true; }
void Selectable::OnDeselect(BaseEventData&) { selected_ = false; }

}  // namespace vb
