// ui_factory.h: quick ways to make the common UI objects in code.
//
//   vb::Canvas* c = vb::CreateCanvas("Canvas", {1920, 1080});     // overlay, scaled, match 0.5
//   vb::Button* b = vb::CreateButton(c->transform(), "Play", "Play", {320, 96});
//   vb::RectTransform::Of(b)->anchoredPosition = {0, -200};
//   vb::Text* t = vb::CreateText(c->transform(), "Title", "Voxel Builder", 64);
//   vb::Image* bar = vb::CreateImage(c->transform(), "Bar", {0.2f, 0.8f, 0.3f, 1}, {400, 24});
//
// Each object gets a RectTransform (centred, of the given size) and is
// parented without keeping its world position. A button is an Image with a
// Button and a child "Text" (MiddleCenter, black) that fills it.
#pragma once

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vb {

GameObject* CreateUIObject(const std::string& name, Transform* parent, Vector2 size = {100, 100});
// referenceResolution {0, 0}: constant pixel size (no scaler).
Canvas* CreateCanvas(const std::string& name, Vector2 referenceResolution = {1920, 1080}, float match = 0.5f);
Image* CreateImage(Transform* parent, const std::string& name, Color color, Vector2 size = {100, 100});
Text* CreateText(Transform* parent, const std::string& name, const std::string& text, int fontSize = 32,
                 Vector2 size = {400, 60});
Button* CreateButton(Transform* parent, const std::string& name, const std::string& label,
                     Vector2 size = {240, 72});

}  // namespace vb
