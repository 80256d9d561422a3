// extras_ui.h: small builders for the settings panel and the reward zones'
// labels: sprites of assets/Sprites by name, rounded panels and buttons.
//
//   using namespace vb::extras;
//   vb::Canvas* c = EnsureScreenCanvas(ctx.canvas);          // a scaled overlay canvas
//   auto icon = UISprite(ctx.settings, "UI/SoundOn");         // nullptr (one warning) when missing
//   vb::Button* b = RoundedButton(parent, "back", "Back", {240, 96}, kAccent);
//   Place(b, {1, 1}, {-40, -40});                            // anchor and pivot, offset
//
// Sizes are canvas units of the 1920 x 1080 reference the scaler maps to
// any landscape screen, so controls stay touch-sized on a phone.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/ui.h"
#include "scenes/scenes.h"

namespace vb::extras {

inline constexpr Color kPanelColor{0.13f, 0.16f, 0.22f, 0.96f};
inline constexpr Color kAccent{0.99f, 0.76f, 0.18f, 1};
inline constexpr Color kDanger{0.86f, 0.27f, 0.24f, 1};
inline constexpr Color kNeutral{0.32f, 0.55f, 0.86f, 1};

// The object's Canvas; one is added (overlay, scaled to 1920 x 1080) when it has none.
Canvas* EnsureScreenCanvas(GameObject* go);
// "UI/SoundOn" -> <assets>/Sprites/UI/SoundOn.png, read once per run.
std::shared_ptr<Sprite> UISprite(const SceneSettings& settings, const std::string& name);
// Anchor and pivot at one point of the parent, then offset.
void Place(Component* c, Vector2 anchor, Vector2 offset);
Image* RoundedPanel(Transform* parent, const std::string& name, Vector2 size, Color color, float radius = 28);
Button* RoundedButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size,
                      Color color);

}  // namespace vb::extras
