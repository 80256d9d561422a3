// ui_kit.h: the small builders every scene's phone-landscape UI is made with.
//
//   Canvas* c = SceneCanvas("Canvas");                                 // 1920 x 1080, follows the height
//   GameObject* screen = ScreenPanel(c->transform(), "privacy");       // full screen, dimmed
//   Button* ok = TextButton(screen->transform(), "ok", "OK", {320, 110}, {0, -300});
//   Button* b = AddButton(parent, "build", "BUILD", {280, 130}, {1, 0}, {-40, 40});   // anchored at a corner
//   AddIcon(b->transform(), "icon", UiSprite("Shapes/House"), {120, 120}, {0.5f, 0.5f}, {0, 0});
//   AdBadge(b->transform(), "buildAdText");                            // the AD marker, hidden
//
//   GameObject* hud = TouchGroup(c->transform(), "Gameplay");          // touch units inside
//   AddButton(hud->transform(), "jump", "JUMP", {190, kTouch}, {1, 0}, {-kEdge, kEdge});
//
// Sizes and positions are canvas units of the 1920 x 1080 reference the
// canvas scaler fits into any screen. That keeps a dialog whole, but on a
// portrait phone a unit is small (0.375 px at 720 x 1280), so the screens
// played with a finger (the HUD, the catalogue, the blueprint) are touch
// groups instead: there a unit is 1/1080 of the screen's short side on every
// shape (touch_frame.h), kTouch units are 48 dp, and only the room in units
// changes (1920 x 1080 on a 16:9 landscape phone, 1080 x 1920 in portrait,
// less the banner). Give every control a finger needs kTouch or more on its
// short side. Anchor controls to
// the edges and corners of their screen, never at fixed distances from the
// centre beyond the 1920 x 1080 design, so they stay on screen at any shape. With
// an `anchor`, it is also the pivot; without one, positions are from the
// parent's centre. Sprites are resources under Sprites/ (one warning and
// nullptr when missing).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/ui.h"

namespace vb {

inline constexpr Color kPanelColor{0.10f, 0.13f, 0.22f, 0.92f};
inline constexpr Color kButtonColor{0.98f, 0.76f, 0.22f, 1};
inline constexpr Color kQuietButtonColor{0.36f, 0.55f, 0.86f, 1};
inline constexpr Color kDangerColor{0.86f, 0.27f, 0.24f, 1};
inline constexpr Color kTextColor{1, 1, 1, 1};

// In touch groups: the least side of a control a finger needs, the margin
// from the screen's edges, and the step from one control to the next.
inline constexpr float kTouch = TouchFrame::kMinControl;
inline constexpr float kEdge = 30;
inline constexpr float kPitch = kTouch + 16;

// "UI/Lock" -> the resource Sprites/UI/Lock.
std::shared_ptr<Sprite> UiSprite(const std::string& path);

// A canvas scaled so its whole 1920 x 1080 design fits the room it has (the
// screen's safe area above a shown banner) at any aspect: wider screens get
// more room at the sides, narrower and portrait ones above and below.
Canvas* SceneCanvas(const std::string& name, int sortingOrder = 0);
// Gives a canvas's scaler that rule (its reference resolution fits whole).
void FitWholeDesign(Canvas* c);

// Size and position from the parent's centre.
RectTransform* Place(Component* c, Vector2 size, Vector2 pos);
// Size, and anchor and pivot at one point of the parent, then offset.
RectTransform* Place(Component* c, Vector2 size, Vector2 anchor, Vector2 pos);
// Anchor and pivot at one point of the parent, then offset; the size stays.
RectTransform* Anchor(Component* c, Vector2 anchor, Vector2 pos);

// A stretched, invisible object that groups controls.
GameObject* Group(Transform* parent, const std::string& name);
// The same, with its children in touch units (a TouchFrame).
GameObject* TouchGroup(Transform* parent, const std::string& name);
// A child that fills its parent, in a dark translucent colour (clear: no picture).
GameObject* ScreenPanel(Transform* parent, const std::string& name, Color color = kPanelColor);
// A rounded box of that size at a position from the parent's centre.
Image* Box(Transform* parent, const std::string& name, Vector2 size, Vector2 pos, Color color = kPanelColor,
           float radius = 24);
Text* Label(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vector2 size,
            Vector2 pos, TextAnchor align = TextAnchor::MiddleCenter);
// A rounded coloured button with a dark label sized to it.
Button* TextButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size, Vector2 pos,
                   Color color = kButtonColor);
Image* SpriteImage(Transform* parent, const std::string& name, std::shared_ptr<Sprite> sprite, Vector2 size,
                   Vector2 pos = {0, 0});

// The anchored builders of the HUD: a button with a sprite face (a rounded
// rectangle without one), a label, a picture.
Button* AddButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size, Vector2 anchor,
                  Vector2 pos, Color color = {1, 1, 1, 1}, const std::string& sprite = "UI/Button");
Text* AddLabel(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vector2 size,
               Vector2 anchor, Vector2 pos, Color color = {1, 1, 1, 1});
Image* AddIcon(Transform* parent, const std::string& name, std::shared_ptr<Sprite> sprite, Vector2 size,
               Vector2 anchor, Vector2 pos);

// The ad badge at a control's top right corner, hidden until its hub shows it.
GameObject* AdBadge(Transform* control, const std::string& name);

}  // namespace vb
