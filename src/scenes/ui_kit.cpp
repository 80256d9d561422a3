#include "scenes/ui_kit.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace vb {

std::shared_ptr<Sprite> UiKit::LoadSprite(const std::string& path) {
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
  std::string error;
  auto s = vb::Sprite::Load(assetDir + "/Sprites/" + path + ".png", error);
  if (!s) Debug::LogWarning("Sprite not loaded: " + error);
  return sprites_[path] = s;
}

RectTransform* UiKit::Place(Component* c, Vector2 size, Vector2 anchor, Vector2 pos) {
  RectTransform* rt = RectTransform::Of(c);
  rt->SetAnchor(anchor);
  rt->sizeDelta = size;
  rt->anchoredPosition = pos;
  return rt;
}

GameObject* UiKit::Group(Transform* parent, const std::string& name) {
  GameObject* go = CreateUIObject(name, parent);
  RectTransform::Of(go)->StretchToParent();
  return go;
}

vb::Button* UiKit::AddButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size,
                          Vector2 anchor, Vector2 pos, Color color, const std::string& sprite) {
  GameObject* go = CreateUIObject(name, parent, size);
  auto* img = go->AddComponent<Image>();
  img->sprite = sprite.empty() ? nullptr : LoadSprite(sprite);
  img->color = color;
  if (!img->sprite) img->cornerRadius = 18;
  auto* b = go->AddComponent<vb::Button>();
  Place(b, size, anchor, pos);
  if (!label.empty()) {
    Text* t = CreateText(go->transform(), "Text", label, static_cast<int>(std::min(size.y * 0.36f, 44.0f)), size);
    RectTransform::Of(t)->StretchToParent();
    t->alignment = TextAnchor::MiddleCenter;
    t->color = {0.12f, 0.12f, 0.16f, 1};
    t->raycastTarget = false;
  }
  return b;
}

vb::Text* UiKit::AddLabel(Transform* parent, const std::string& name, const std::string& text, int fontSize,
                       Vector2 size, Vector2 anchor, Vector2 pos, Color color) {
  Text* t = CreateText(parent, name, text, fontSize, size);
  Place(t, size, anchor, pos);
  t->alignment = TextAnchor::MiddleCenter;
  t->color = color;
  t->raycastTarget = false;
  return t;
}

vb::Image* UiKit::AddIcon(Transform* parent, const std::string& name, std::shared_ptr<vb::Sprite> sprite, Vector2 size,
                       Vector2 anchor, Vector2 pos) {
  Image* img = CreateImage(parent, name, Color::White(), size);
  img->sprite = std::move(sprite);
  img->preserveAspect = true;
  img->raycastTarget = false;
  Place(img, size, anchor, pos);
  return img;
}

GameObject* UiKit::Badge(Transform* control, const std::string& name) {
  Image* img = AddIcon(control, name, LoadSprite("UI/AdBadge"), {88, 44}, {1, 1}, {22, 18});
  return img->gameObject();
}

}  // namespace vb
