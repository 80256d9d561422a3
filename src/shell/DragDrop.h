// DragDrop.h: a picture in the UI that can be dragged onto an ItemSlot.
//
//   GameObject* item = ...;                       // child 0 carries the RawImage
//   item->AddComponent<vb::CanvasGroup>();
//   auto* d = item->AddComponent<DragDrop>();     // with canvas and sprte set before it wakes
//
// On creation it shows `sprte` in child 0's picture and makes the copy that
// follows the pointer (`dragableItem`, hidden until the first drag) unless
// the scene gave one; a given copy's own rect is the one moved. While dragged
// the item is drawn at 60 % and lets the pointer through, so the slot beneath
// gets the drop; released, the copy jumps back over the item's picture.
// The copy keeps under the finger at the scale it is drawn at (its parent's,
// which inside a touch frame is not the canvas's).
// Dropping one draggable onto another is not supported: that handler throws,
// the UI logs the error and nothing changes.
#pragma once

#include <memory>

#include "platform/ui/ui.h"

class DragDrop : public vb::MonoBehaviour,
                 public vb::IPointerDownHandler,
                 public vb::IBeginDragHandler,
                 public vb::IDragHandler,
                 public vb::IEndDragHandler,
                 public vb::IDropHandler {
 public:
  vb::Ref<vb::Canvas> canvas;
  std::shared_ptr<vb::Sprite> sprte;
  vb::Ref<vb::GameObject> dragableItem;

  void Awake() override;
  void OnPointerDown(vb::PointerEventData& e) override;
  void OnBeginDrag(vb::PointerEventData& e) override;
  void OnDrag(vb::PointerEventData& e) override;
  void OnEndDrag(vb::PointerEventData& e) override;
  void OnDrop(vb::PointerEventData& e) override;
  void Dropped();

 private:
  void SnapBack();
  float DrawnScale() const;

  vb::Ref<vb::RectTransform> rectTransform;
  vb::Ref<vb::CanvasGroup> canvasGroup;
  vb::Ref<vb::RawImage> img;
};
