// ItemSlot.h: where a DragDrop picture can be dropped: the slot then shows it.
//
//   auto* slot = slotGo->AddComponent<ItemSlot>();
//   slot->rawImage = picture;        // its object carries a CanvasGroup; invisible until a drop
#pragma once

#include "platform/ui/ui.h"

class ItemSlot : public vb::MonoBehaviour, public vb::IDropHandler {
 public:
  vb::Ref<vb::RawImage> rawImage;

  void Awake() override;
  void Start() override;
  void OnDrop(vb::PointerEventData& e) override;

 private:
  vb::Ref<vb::CanvasGroup> canvasGroup;
};
