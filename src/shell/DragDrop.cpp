#include "shell/DragDrop.h"

#include <stdexcept>

#include "platform/engine/log.h"

void DragDrop::Awake() {
  if (transform()->childCount() > 0) img = transform()->GetChild(0)->gameObject()->GetComponent<vb::RawImage>();
  canvasGroup = GetComponent<vb::CanvasGroup>();
  // Set before the copy is made, because the copy takes its texture from img.
  if (img) img->texture = sprte;
  if (!dragableItem && img) {
    // The copy: the same picture in the same place, drawn over the item.
    vb::RectTransform* from = vb::RectTransform::Of(img.get());
    // The copy gets the same parent as the picture. With equal anchors and pivot, equal
    // anchoredPosition values then mean the same place, which SnapBack relies on.
    vb::GameObject* copy = vb::CreateUIObject(img->gameObject()->name(), transform(), from ? from->sizeDelta : vb::Vector2{100, 100});
    vb::RectTransform* to = vb::RectTransform::Of(copy);
    if (from && to) {
      to->anchorMin = from->anchorMin;
      to->anchorMax = from->anchorMax;
      to->pivot = from->pivot;
      to->anchoredPosition = from->anchoredPosition;
    }
    auto* picture = copy->AddComponent<vb::RawImage>();
    picture->texture = img->texture;
    picture->uvRect = img->uvRect;
    picture->color = img->color;
    copy->SetActive(false);
    dragableItem = copy;
    rectTransform = to;
  } else if (dragableItem) {
    // A copy the scene made: move its own rect.
    rectTransform = vb::RectTransform::Of(dragableItem.get());
  }
}

void DragDrop::OnPointerDown(vb::PointerEventData&) { vb::Debug::Log("OnPointerDown"); }

void DragDrop::OnBeginDrag(vb::PointerEventData&) {
  vb::Debug::Log("OnBeginDrag");
  if (canvasGroup) {
    canvasGroup->alpha = 0.6f;
    canvasGroup->blocksRaycasts = false;
  }
}

void DragDrop::OnDrag(vb::PointerEventData& e) {
  vb::Debug::Log("OnDrag");
  if (dragableItem) dragableItem->SetActive(true);
  if (!rectTransform) return;
  const float scale = DrawnScale();
  rectTransform->anchoredPosition = rectTransform->anchoredPosition + e.delta / (scale > 0 ? scale : 1.0f);
}

// Pixels per unit of the picture's position: its parent's, as last laid out
// (a touch frame's units are not the canvas's), else the canvas's.
float DragDrop::DrawnScale() const {
  vb::Transform* parent = rectTransform ? rectTransform->transform()->parent() : nullptr;
  vb::RectTransform* p = parent ? vb::RectTransform::Of(parent->gameObject()) : nullptr;
  if (p && p->rect().width > 0 && p->screenRect().width > 0) return p->screenRect().width / p->rect().width;
  return canvas ? canvas->scaleFactor() : 1.0f;
}

void DragDrop::OnEndDrag(vb::PointerEventData&) {
  vb::Debug::Log("OnEndDrag");
  SnapBack();
}

void DragDrop::OnDrop(vb::PointerEventData&) {
  // One picture onto another has no meaning here; the UI reports this and goes on.
  throw std::logic_error("The method or operation is not implemented.");
}

void DragDrop::Dropped() {
  vb::Debug::Log("Dropped");
  SnapBack();
}

// Writes fixed values, not steps, so running it twice for one release changes nothing more.
void DragDrop::SnapBack() {
  if (canvasGroup) {
    canvasGroup->alpha = 1;
    canvasGroup->blocksRaycasts = true;
  }
  vb::RectTransform* own = img ? vb::RectTransform::Of(img.get()) : nullptr;
  if (rectTransform && own) rectTransform->anchoredPosition = own->anchoredPosition;
}
