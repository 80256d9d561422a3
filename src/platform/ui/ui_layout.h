// ui_layout.h: one layout pass over every canvas: rects, groups, masks and the draw order.
//
//   vb::EventSystem::current()->UpdateLayout();
//   for (const vb::UINode& n : vb::EventSystem::current()->layout().nodes) ...
//
// The pass walks each active root canvas depth first (parent before
// children, children in order), runs layout groups and content size fitters
// before a node's children are placed, computes every RectTransform's rects,
// combines canvas groups and masks, lets sliders and scroll views move their
// parts, refreshes control tints, and lists the nodes in draw order: camera
// canvases, then overlay canvases, each by sortingOrder and creation order;
// world-space canvases after them. The event system and the draw list both
// read it; tests may too.
#pragma once

#include <vector>

#include "platform/ui/event_system.h"

namespace vb {

class ContentSizeFitter;
class LayoutElement;
class LayoutGroup;
class ScrollRect;
class Selectable;
class Slider;
class TouchFrame;
class UncoveredArea;
struct ScreenArea;

// The UI components of an object, found once (dynamic casts are slow) and
// kept while its component list is unchanged. Each may be disabled or
// destroyed since: check before use (UsableUI).
struct UIParts {
  RectTransform* rt = nullptr;
  Graphic* graphic = nullptr;
  LayoutGroup* group = nullptr;
  LayoutElement* element = nullptr;
  ContentSizeFitter* fitter = nullptr;
  Selectable* selectable = nullptr;
  Slider* slider = nullptr;
  ScrollRect* scroll = nullptr;
  UncoveredArea* uncovered = nullptr;
  TouchFrame* touch = nullptr;
  bool canvasGroups = false;
  bool mask = false;
};
const UIParts& UIPartsOf(const GameObject* go);
// A part that is there, not destroyed and enabled.
template <class T>
T* UsableUI(T* part) {
  return part && !part->destroyed() && part->enabled() ? part : nullptr;
}

class UILayout {
 public:
  struct CanvasEntry {
    Canvas* canvas = nullptr;
    float scale = 1;       // pixels per canvas unit
    bool world = false;
    size_t firstNode = 0;  // its nodes: [firstNode, endNode)
    size_t endNode = 0;
  };
  std::vector<CanvasEntry> canvases;
  std::vector<UINode> nodes;

  // Screen canvases lay out in the area's usable rect, and uncovered areas
  // keep clear of its ad views (without an area: the whole screen).
  void Build(std::vector<Ref<Canvas>>& registered, int screenWidth, int screenHeight,
             const ScreenArea* area = nullptr);
  // The node of an object in the last pass, or nullptr.
  const UINode* Find(const GameObject* go) const;

  // For the layout pass only (friend access to RectTransform and Canvas).
  static void SetComputed(RectTransform& rt, Rect rect, Rect screen, Canvas* canvas);
  static void SetScale(Canvas& c, float s);
};

}  // namespace vb
