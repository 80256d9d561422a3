/*
 * Keeps a picture slot fully transparent until an object carrying a DragDrop lands on it, then
 * copies that object's sprite into the slot and makes it opaque. A later drop replaces the
 * picture.
 */
#include "shell/ItemSlot.h"

#include "platform/engine/log.h"
#include "shell/DragDrop.h"

void ItemSlot::Awake() {
  if (rawImage) canvasGroup = rawImage->gameObject()->GetComponent<vb::CanvasGroup>();
}

void ItemSlot::Start() {
  if (canvasGroup) canvasGroup->alpha = 0;
}

void ItemSlot::OnDrop(vb::PointerEventData& e) {
  vb::Debug::Log("OnDrop");
  if (!e.pointerDrag) return;
  auto* item = e.pointerDrag->GetComponent<DragDrop>();
  if (!item) return;
  item->Dropped();
  if (rawImage) rawImage->texture = item->sprte;
  if (canvasGroup) canvasGroup->alpha = 1;
}
