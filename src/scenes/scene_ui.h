// scene_ui.h: the look shared by the menu and the selection screens, made in code.
//
//   auto* panel = ScreenPanel(canvas->transform(), "privacy");          // full screen, dimmed
//   Button* ok = TextButton(panel->transform(), "ok", "OK", {320, 110}, {0, -300});
//   Image* icon = SpriteImage(parent, "Icon", LoadSprite(settings, "UI/Lock"), {64, 64});
//
// Sizes are canvas units of a 1920 x 1080 reference screen (the canvas
// scaler fits any landscape screen), so a 110-unit button is a touch-sized
// 73 pixels at 1280 x 720 and 110 on a 2400 x 1080 phone.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/ui.h"
#include "scenes/scenes.h"

namespace vb {

inline constexpr Color kPanelColor{0.10f, 0.13f, 0.22f, 0.92f};
inline constexpr Color kButtonColor{0.98f, 0.76f, 0.22f, 1};
inline constexpr Color kQuietButtonColor{0.36f, 0.55f, 0.86f, 1};
inline constexpr Color kTextColor{1, 1, 1, 1};

// Sprites/<name>.png under the asset folder, read once; nullptr (and one warning) when missing.
std::shared_ptr<Sprite> LoadSprite(const SceneSettings& settings, const std::string& name);

// A canvas scaled from 1920 x 1080 by the screen height (wider screens get more room at the sides).
Canvas* SceneCanvas(const std::string& name, int sortingOrder = 0);
// A child that fills its parent, in a dark translucent colour (clear: no picture).
GameObject* ScreenPanel(Transform* parent, const std::string& name, Color color = kPanelColor);
// A rounded box of that size at a position from the parent's centre.
Image* Box(Transform* parent, const std::string& name, Vector2 size, Vector2 pos, Color color = kPanelColor);
Text* Label(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vector2 size,
            Vector2 pos, TextAnchor align = TextAnchor::MiddleCenter);
Button* TextButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size, Vector2 pos,
                   Color color = kButtonColor);
Image* SpriteImage(Transform* parent, const std::string& name, std::shared_ptr<Sprite> sprite, Vector2 size,
                   Vector2 pos = {0, 0});
// The ad badge beside a control: top right of its parent, hidden until the menu shows it.
GameObject* AdBadge(Transform* control, const SceneSettings& settings, const std::string& name);
void Place(Component* c, Vector2 size, Vector2 pos);

}  // namespace vb
