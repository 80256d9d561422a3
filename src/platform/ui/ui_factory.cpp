/*
 * Builds common UI objects by adding components to new game objects. The image, text and button
 * helpers go through CreateUIObject, which sets the parent before it adds the RectTransform and
 * its size; a canvas is made without a parent. Callers get the main component back and can go on
 * changing its fields.
 */
#include "platform/ui/ui_factory.h"

namespace vb {

GameObject* CreateUIObject(const std::string& name, Transform* parent, Vector2 size) {
  GameObject* go = GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent, false);
  go->AddComponent<RectTransform>()->sizeDelta = size;
  return go;
}

Canvas* CreateCanvas(const std::string& name, Vector2 referenceResolution, float match) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<RectTransform>();
  auto* c = go->AddComponent<Canvas>();
  // Both sides must be above zero, so {1920, 0} also gives a canvas without a scaler.
  if (referenceResolution.x > 0 && referenceResolution.y > 0) {
    auto* s = go->AddComponent<CanvasScaler>();
    s->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s->referenceResolution = referenceResolution;
    s->matchWidthOrHeight = match;
  }
  return c;
}

Image* CreateImage(Transform* parent, const std::string& name, Color color, Vector2 size) {
  auto* img = CreateUIObject(name, parent, size)->AddComponent<Image>();
  img->color = color;
  return img;
}

Text* CreateText(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vector2 size) {
  auto* t = CreateUIObject(name, parent, size)->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  return t;
}

Button* CreateButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size) {
  GameObject* go = CreateUIObject(name, parent, size);
  go->AddComponent<Image>();
  auto* b = go->AddComponent<Button>();
  // The font size follows the button's height: 72 * 0.45 is 32.4, cut to 32.
  Text* t = CreateText(go->transform(), "Text", label, static_cast<int>(size.y * 0.45f), size);
  RectTransform::Of(t)->StretchToParent();
  t->alignment = TextAnchor::MiddleCenter;
  t->color = Color::Black();
  return b;
}

}  // namespace vb
