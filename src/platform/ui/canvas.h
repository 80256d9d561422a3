// canvas.h: the root of a UI tree, and the scaler that keeps its layout on any screen size.
//
//   GameObject* go = GameObject::Create("Canvas");
//   auto* canvas = go->AddComponent<vb::Canvas>();         // screen-space overlay
//   canvas->sortingOrder = 10;                              // drawn over lower orders
//   auto* scaler = go->AddComponent<vb::CanvasScaler>();
//   scaler->uiScaleMode = vb::CanvasScaler::ScaleMode::ScaleWithScreenSize;
//   scaler->referenceResolution = {1920, 1080};
//   scaler->matchWidthOrHeight = 0.5f;                     // 0 = follow the width, 1 = the height
//   // children: objects with a RectTransform, laid out in the canvas's rect
//
// Screen canvases (ScreenSpaceOverlay, ScreenSpaceCamera) lay out in the
// screen's usable rect: its safe area without the strip a shown banner takes
// at the bottom (platform/engine/screen_area.h), in canvas units (pixels /
// scaleFactor); the scaler scales for that rect, so anchored children move
// out of the banner's way on their own and come back when it hides. A canvas
// with fullScreen set (the simulated platform's overlays) takes the whole screen.
// Camera canvases draw under overlay canvases (the UI of both is drawn over
// the world; worldCamera and planeDistance are kept for game code that
// reads them). Among canvases of a kind, lower sortingOrder draws first and
// ties keep creation order; hit-testing goes the other way, topmost first.
// WorldSpace canvases (labels over pickups) use their own RectTransform
// size in canvas pixels and the object's Transform in the world; they are
// drawn as separate lists (ui_draw_list.h) and are not hit by the pointer.
// A canvas inside another canvas is part of the outer one's tree.
#pragma once

#include "platform/engine/object.h"
#include "platform/render/render.h"

namespace vb {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public MonoBehaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  bool fullScreen = false;

  // Pixels per canvas unit, from the scaler (1 without one, and in world space).
  float scaleFactor() const;
  // Whether no canvas above it in the hierarchy exists.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Creation order among canvases: the tie break of sortingOrder.
  uint64_t creationOrder() const { return order_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class UILayout;
  uint64_t order_ = 0;
  float scaleFactor_ = 1;
};

class CanvasScaler : public MonoBehaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  // ConstantPixelSize: pixels per canvas unit.
  float scaleFactor = 1;
  // ScaleWithScreenSize: the layout's design size, and how the two ratios
  // make the scale: MatchWidthOrHeight blends them, 2^lerp(log2(w / refW),
  // log2(h / refH), match); Expand takes the smaller, so the whole design
  // size fits on any shape of screen; Shrink the larger.
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;

  // The scale for a screen of that size; 1 for nonsense input.
  float ScaleFor(float screenWidth, float screenHeight) const;
};

}  // namespace vb
