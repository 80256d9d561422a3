/*
 * Helpers that put canvases, sprites, panels and buttons together for scene code. They hold no
 * state except the sprite cache, which is keyed by full path and shared by all callers for the
 * whole run.
 */
#include "scenes/extras_ui.h"

#include <map>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"

namespace vb::extras {

Canvas* EnsureScreenCanvas(GameObject* go) {
  if (!go) return nullptr;
  // An existing canvas is returned as it is; no scaler is added or changed.
  if (auto* c = go->GetComponent<Canvas>()) return c;
  if (!go->GetComponent<RectTransform>()) go->AddComponent<RectTransform>();
  auto* c = go->AddComponent<Canvas>();
  auto* s = go->AddComponent<CanvasScaler>();
  s->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  s->referenceResolution = {1920, 1080};
  s->matchWidthOrHeight = 0.5f;
  return c;
}

std::shared_ptr<Sprite> UISprite(const SceneSettings& settings, const std::string& name) {
  static std::map<std::string, std::shared_ptr<Sprite>> loaded;
  // An empty asset folder in the settings falls back to the resource root.
  const std::string root = settings.assetDir.empty() ? Resources::Root() : settings.assetDir;
  const std::string path = root + "/Sprites/" + name + ".png";
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  std::string error;
  auto sprite = Sprite::Load(path, error);
  if (!sprite) Debug::LogWarning("Sprite not loaded: " + error);
  // A failed load is stored as well, so a missing file is tried and warned about only once.
  loaded[path] = sprite;
  return sprite;
}

void Place(Component* c, Vector2 anchor, Vector2 offset) {
  RectTransform* rt = RectTransform::Of(c);
  // Objects without a RectTransform are left where they are.
  if (!rt) return;
  rt->SetAnchor(anchor);
  rt->anchoredPosition = offset;
}

Image* RoundedPanel(Transform* parent, const std::string& name, Vector2 size, Color color, float radius) {
  Image* img = CreateImage(parent, name, color, size);
  img->cornerRadius = radius;
  return img;
}

Button* RoundedButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size,
                      Color color) {
  Button* b = CreateButton(parent, name, label, size);
  if (auto* img = b->GetComponent<Image>()) {
    img->color = color;
    // The corners follow the height: a button 96 high gets a radius of 28.8.
    img->cornerRadius = size.y * 0.3f;
  }
  return b;
}

}  // namespace vb::extras
