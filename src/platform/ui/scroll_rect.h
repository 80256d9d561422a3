// scroll_rect.h: a list larger than its panel, moved by dragging or the wheel.
//
//   auto* sr = panel->AddComponent<vb::ScrollRect>();
//   sr->viewport = viewportRt;            // has a RectMask2D, clips the list
//   sr->content = listRt;                 // the list, often with a layout group and a fitter
//   sr->horizontal = false;               // vertical list
//   sr->set_verticalNormalizedPosition(1);  // top
//
// The content's anchoredPosition moves with the drag (pointer pixels over
// the canvas scale) and the wheel (scrollSensitivity canvas units per
// notch), always clamped so the content never leaves a gap in the
// viewport; content smaller than the viewport stays at its start.
// Normalized positions: 0 left / bottom, 1 right / top.
#pragma once

#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace vb {

class ScrollRect : public MonoBehaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: the own rect
  bool horizontal = true;
  bool vertical = true;
  float scrollSensitivity = 30;
  UIEvent<Vector2> onValueChanged;

  float horizontalNormalizedPosition() const;
  float verticalNormalizedPosition() const;
  void set_horizontalNormalizedPosition(float t);
  void set_verticalNormalizedPosition(float t);
  // Clamps the content into the viewport now; the layout calls it.
  void Clamp();

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 private:
  bool Ranges(float& minX, float& maxX, float& minY, float& maxY) const;
  void MoveBy(Vector2 units);
};

}  // namespace vb
