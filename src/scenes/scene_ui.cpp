/*
 * Wraps the UI toolkit's creation calls so that the elements share one look. The sized helpers
 * create an element, set its style and end with Place, which fixes its size and position; AdBadge
 * then moves its image to a corner. The only state kept is the sprite cache in LoadSprite.
 */
#include "scenes/scene_ui.h"

#include <map>

#include "platform/engine/log.h"

namespace vb {

// The key is the full path: with assetDir "assets", "UI/Lock" becomes
// "assets/Sprites/UI/Lock.png". Callers asking for the same path share one Sprite object, so a
// change to it shows everywhere it is used.
std::shared_ptr<Sprite> LoadSprite(const SceneSettings& settings, const std::string& name) {
  static std::map<std::string, std::shared_ptr<Sprite>> loaded;
  std::string path = settings.assetDir + "/Sprites/" + name + ".png";
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  std::string error;
  auto sprite = Sprite::Load(path, error);
  if (!sprite) Debug::LogWarning("Sprite not loaded: " + error);
  else sprite->set_name(name);
  // A failed load is stored too, as nullptr, so a missing file is not tried or warned about again
  // during the run.
  return loaded[path] = sprite;
}

Canvas* SceneCanvas(const std::string& name, int sortingOrder) {
  // Landscape phones are 16:9 or wider: follow the height so nothing leaves the top or bottom.
  Canvas* c = CreateCanvas(name, {1920, 1080}, 1.0f);
  c->sortingOrder = sortingOrder;
  return c;
}

// sizeDelta equals the real size only while the anchors coincide; on a stretched element it would
// be added to the parent's size.
void Place(Component* c, Vector2 size, Vector2 pos) {
  RectTransform* rt = RectTransform::Of(c);
  rt->sizeDelta = size;
  rt->anchoredPosition = pos;
}

GameObject* ScreenPanel(Transform* parent, const std::string& name, Color color) {
  GameObject* go = CreateUIObject(name, parent);
  RectTransform::Of(go)->StretchToParent();
  // With alpha 0 no Image is added, so the panel is only a container and has no graphic of its own
  // to catch taps.
  if (color.a > 0) go->AddComponent<Image>()->color = color;
  return go;
}

Image* Box(Transform* parent, const std::string& name, Vector2 size, Vector2 pos, Color color) {
  Image* img = CreateImage(parent, name, color, size);
  img->cornerRadius = 24;
  Place(img, size, pos);
  return img;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vector2 size,
            Vector2 pos, TextAnchor align) {
  Text* t = CreateText(parent, name, text, fontSize, size);
  t->alignment = align;
  t->color = kTextColor;
  t->supportRichText = false;
  // Lets taps pass through the text to the control beneath it.
  t->raycastTarget = false;
  Place(t, size, pos);
  return t;
}

Button* TextButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size, Vector2 pos,
                   Color color) {
  Button* b = CreateButton(parent, name, label, size);
  if (auto* img = b->GetComponent<Image>()) {
    img->color = color;
    // Corners and text scale with the height: a 120-high button gets a radius of 36 and, with the
    // fraction cut off, font size 50.
    img->cornerRadius = size.y * 0.3f;
  }
  if (Transform* t = b->transform()->Find("Text"))
    if (auto* text = t->gameObject()->GetComponent<Text>()) {
      text->fontSize = static_cast<int>(size.y * 0.42f);
      text->color = {0.12f, 0.1f, 0.08f, 1};
    }
  Place(b, size, pos);
  return b;
}

Image* SpriteImage(Transform* parent, const std::string& name, std::shared_ptr<Sprite> sprite, Vector2 size,
                   Vector2 pos) {
  Image* img = CreateImage(parent, name, Color::White(), size);
  img->sprite = std::move(sprite);
  img->preserveAspect = true;
  img->raycastTarget = false;
  Place(img, size, pos);
  return img;
}

GameObject* AdBadge(Transform* control, const SceneSettings& settings, const std::string& name) {
  Image* img = SpriteImage(control, name, LoadSprite(settings, "UI/AdBadge"), {72, 36});
  RectTransform* rt = RectTransform::Of(img);
  // Replaces the centred position set by SpriteImage. The badge's centre lies 8 left of and 8
  // below the control's top right corner, so the 72 x 36 picture sticks out 28 to the right and 10
  // above.
  rt->anchorMin = rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {-8, -8};
  img->gameObject()->SetActive(false);
  return img->gameObject();
}

}  // namespace vb
