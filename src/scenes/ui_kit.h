// ui_kit.h: small builders for the gameplay scene's phone-landscape UI.
//
//   UiKit kit{settings.assetDir};
//   vb::Button* b = kit.AddButton(parent, "build", "BUILD", {280, 130}, {1, 0}, {-40, 40});
//   kit.AddIcon(b->transform(), "icon", kit.LoadSprite("Shapes/House"), {120, 120}, {0.5f, 0.5f}, {0, 0});
//   kit.Badge(b->transform(), "buildAdText");       // the AD marker at the control's corner
//
// Sizes and positions are canvas units of the 1920 x 1080 reference the
// HUD canvas scales from; `anchor` is also the pivot. Sprites come from
// assets/Sprites by path without extension, read once; a missing one is
// one warning and a plain rectangle.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/ui.h"

namespace vb {

struct UiKit {
  explicit UiKit(std::string dir) : assetDir(std::move(dir)) {}
  std::string assetDir;

  std::shared_ptr<vb::Sprite> LoadSprite(const std::string& path);
  RectTransform* Place(Component* c, Vector2 size, Vector2 anchor, Vector2 pos);
  // A stretched, invisible object that groups controls.
  GameObject* Group(Transform* parent, const std::string& name);
  vb::Button* AddButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size,
                     Vector2 anchor, Vector2 pos, Color color = {1, 1, 1, 1}, const std::string& sprite = "UI/Button");
  vb::Text* AddLabel(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vector2 size,
                  Vector2 anchor, Vector2 pos, Color color = {1, 1, 1, 1});
  vb::Image* AddIcon(Transform* parent, const std::string& name, std::shared_ptr<vb::Sprite> sprite, Vector2 size,
                  Vector2 anchor, Vector2 pos);
  // The small AD marker at a control's top right corner.
  GameObject* Badge(Transform* control, const std::string& name);

 private:
  std::map<std::string, std::shared_ptr<vb::Sprite>> sprites_;
};

}  // namespace vb
