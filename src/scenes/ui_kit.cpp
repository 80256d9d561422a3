/*
 * Builds UI controls in code: a builder creates the object under its parent, sets its look, then
 * lets one of the Place overloads fix its size and position. The anchored label and icon builders
 * reuse the centred ones and place the result a second time, so the last placement is the one that
 * counts. Sprites come from resources and may be null.
 */
#include "scenes/ui_kit.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/ui/sprite_resource.h"

namespace vb {

std::shared_ptr<Sprite> UiSprite(const std::string& path) {
  auto s = Resources::Load<Sprite>("Sprites/" + path);
  if (!s) Debug::LogWarning("Sprite not found: Sprites/" + path);
  return s;
}

Canvas* SceneCanvas(const std::string& name, int sortingOrder) {
  Canvas* c = CreateCanvas(name, {1920, 1080}, 1.0f);
  FitWholeDesign(c);
  c->sortingOrder = sortingOrder;
  return c;
}

// The smaller of the two ratios: on a 16:9 or wider landscape screen the
// height governs and the sides get more room; on a narrower or portrait one
// the width does, and the room left over is above and below.
void FitWholeDesign(Canvas* c) {
  // A null canvas or one without a scaler is left as it is. At 2400 x 1080 the ratios are 1.25 and
  // 1, so a unit is one pixel and the canvas is 2400 units wide.
  if (CanvasScaler* s = c ? c->GetComponent<CanvasScaler>() : nullptr)
    s->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
}

// Leaves the anchors and pivot alone, so the position counts from the parent's centre only while
// the anchors are still there.
RectTransform* Place(Component* c, Vector2 size, Vector2 pos) {
  RectTransform* rt = RectTransform::Of(c);
  rt->sizeDelta = size;
  rt->anchoredPosition = pos;
  return rt;
}

// Because the pivot moves with the anchor, {1, 0} with offset {-40, 40} puts the control's bottom
// right corner 40 units in from both edges, whatever its size.
RectTransform* Place(Component* c, Vector2 size, Vector2 anchor, Vector2 pos) {
  RectTransform* rt = Anchor(c, anchor, pos);
  rt->sizeDelta = size;
  return rt;
}

RectTransform* Anchor(Component* c, Vector2 anchor, Vector2 pos) {
  RectTransform* rt = RectTransform::Of(c);
  rt->SetAnchor(anchor);
  rt->anchoredPosition = pos;
  return rt;
}

GameObject* Group(Transform* parent, const std::string& name) {
  GameObject* go = CreateUIObject(name, parent);
  RectTransform::Of(go)->StretchToParent();
  return go;
}

GameObject* TouchGroup(Transform* parent, const std::string& name) {
  GameObject* go = Group(parent, name);
  go->AddComponent<TouchFrame>();
  return go;
}

GameObject* ScreenPanel(Transform* parent, const std::string& name, Color color) {
  GameObject* go = Group(parent, name);
  // A colour with zero alpha adds no Image at all, so the panel has no picture of its own to draw
  // or to catch touches.
  if (color.a > 0) go->AddComponent<Image>()->color = color;
  return go;
}

Image* Box(Transform* parent, const std::string& name, Vector2 size, Vector2 pos, Color color, float radius) {
  Image* img = CreateImage(parent, name, color, size);
  img->cornerRadius = radius;
  Place(img, size, pos);
  return img;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vector2 size,
            Vector2 pos, TextAnchor align) {
  Text* t = CreateText(parent, name, text, fontSize, size);
  t->alignment = align;
  t->color = kTextColor;
  // Markup in the text is shown as typed, and with raycasts off a label over a button does not
  // take its touches.
  t->supportRichText = false;
  t->raycastTarget = false;
  Place(t, size, pos);
  return t;
}

Button* TextButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size, Vector2 pos,
                   Color color) {
  Button* b = CreateButton(parent, name, label, size);
  if (auto* img = b->GetComponent<Image>()) {
    img->color = color;
    // Radius and font follow the height: a button 110 high gets a radius of 33 and a font size of
    // 46, the fraction being cut off.
    img->cornerRadius = size.y * 0.3f;
  }
  // The caption is found by its child name; without a child called "Text" the button keeps the
  // caption style it was created with.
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
  // The picture is fitted inside the given size instead of being stretched to it.
  img->preserveAspect = true;
  img->raycastTarget = false;
  Place(img, size, pos);
  return img;
}

Button* AddButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size, Vector2 anchor,
                  Vector2 pos, Color color, const std::string& sprite) {
  GameObject* go = CreateUIObject(name, parent, size);
  auto* img = go->AddComponent<Image>();
  // An empty name skips the lookup and its warning. Both that and a sprite that fails to load
  // leave null here, which gives the button rounded corners instead.
  img->sprite = sprite.empty() ? nullptr : UiSprite(sprite);
  img->color = color;
  if (!img->sprite) img->cornerRadius = 18;
  auto* b = go->AddComponent<Button>();
  Place(b, size, anchor, pos);
  if (!label.empty()) {
    // The font is 0.36 of the height, capped at 44: a height of 110 gives 39, and 130 would give
    // 46 but stays at 44. An empty label creates no "Text" child.
    Text* t = CreateText(go->transform(), "Text", label, static_cast<int>(std::min(size.y * 0.36f, 44.0f)), size);
    RectTransform::Of(t)->StretchToParent();
    t->alignment = TextAnchor::MiddleCenter;
    t->color = {0.12f, 0.12f, 0.16f, 1};
    t->raycastTarget = false;
  }
  return b;
}

Text* AddLabel(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vector2 size,
               Vector2 anchor, Vector2 pos, Color color) {
  Text* t = Label(parent, name, text, fontSize, size, {0, 0});
  // Replaces the centred placement and, below, the default colour that Label has just set.
  Place(t, size, anchor, pos);
  t->color = color;
  return t;
}

Image* AddIcon(Transform* parent, const std::string& name, std::shared_ptr<Sprite> sprite, Vector2 size,
               Vector2 anchor, Vector2 pos) {
  Image* img = SpriteImage(parent, name, std::move(sprite), size);
  Place(img, size, anchor, pos);
  return img;
}

GameObject* AdBadge(Transform* control, const std::string& name) {
  // Anchor and pivot are the control's top right corner, so the offset pushes the 88 x 44 badge 22
  // units past the right edge and 18 above the top, leaving 66 x 26 over the control.
  Image* img = AddIcon(control, name, UiSprite("UI/AdBadge"), {88, 44}, {1, 1}, {22, 18});
  img->gameObject()->SetActive(false);
  return img->gameObject();
}

}  // namespace vb
