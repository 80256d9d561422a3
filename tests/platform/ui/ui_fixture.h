// An engine with a 1280 x 720 screen and a finger: taps, presses, moves and releases
// in screen pixels (origin bottom left), each applied by the next frame.
#pragma once

#include "engine_fixture.h"
#include "platform/ui/ui.h"

class UITest : public EngineTest {
 protected:
  UITest() {
    engine.screenWidth = 1280;
    engine.screenHeight = 720;
  }
  vb::EventSystem& es() { return *vb::EventSystem::current(); }

  // A constant-pixel canvas (1 unit = 1 pixel) unless a reference size is given.
  vb::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    vb::Canvas* c = vb::CreateCanvas(name, {0, 0});
    c->sortingOrder = sortingOrder;
    return c;
  }
  // A widget of the given size whose bottom left corner is at (x, y) pixels of its parent.
  static vb::GameObject* At(vb::GameObject* go, float x, float y, float w, float h) {
    auto* rt = vb::RectTransform::Of(go);
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    return go;
  }
  vb::Button* ButtonAt(vb::Transform* parent, const std::string& name, float x, float y, float w = 100,
                       float h = 50) {
    vb::Button* b = vb::CreateButton(parent, name, name, {w, h});
    At(b->gameObject(), x, y, w, h);
    return b;
  }

  void Press(float x, float y) { vb::Input::QueueMouseButton(0, true, {x, y, 0}); }
  void Move(float x, float y) { vb::Input::QueueMouseMove({x, y, 0}, {0, 0, 0}); }
  void Release(float x, float y) { vb::Input::QueueMouseButton(0, false, {x, y, 0}); }
  void Frame() { engine.Step(); }
  // A press and a release at one place, in one frame.
  void Tap(float x, float y) {
    Press(x, y);
    Release(x, y);
    Frame();
  }
};
