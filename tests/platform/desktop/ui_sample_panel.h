// The sample UI of the desktop UI tests and of docs/ui_panel.png: a rounded
// panel over the world with a title, an icon, a fill bar and three buttons
// (one to be held pressed, one disabled), and a world-space label over a
// pickup. Test-only: the game's own scenes build their panels themselves.
//
//   SamplePanel p = BuildSamplePanel(SampleIcon());     // after the camera exists
//   ... press p.placeAll, draw, compare p.build's rect with the pixels ...
//
// Laid out for 1280 x 720 (the scaler keeps it in proportion on any window).
#pragma once

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/log.h"
#include "platform/render/render.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_factory.h"

namespace sample {

constexpr vb::Color kPanel{0.11f, 0.14f, 0.26f, 1};
constexpr vb::Color kBarBack{0.04f, 0.05f, 0.11f, 1};
constexpr vb::Color kBarFill{1.0f, 0.76f, 0.18f, 1};
constexpr vb::Color kBuild{0.22f, 0.70f, 0.34f, 1};
constexpr vb::Color kPlaceAll{0.24f, 0.50f, 0.92f, 1};
constexpr vb::Color kCancel{0.86f, 0.30f, 0.30f, 1};
constexpr vb::Color kLabel{0.86f, 0.22f, 0.66f, 1};
constexpr float kFill = 0.6f;
constexpr float kPanelRadius = 28;
// World units per label pixel; the label is 220 x 64 pixels, its text about 160 wide.
constexpr float kLabelScale = 0.016f;

struct SamplePanel {
  vb::Canvas* canvas = nullptr;
  vb::Image* panel = nullptr;
  vb::Text* title = nullptr;
  vb::Image* icon = nullptr;
  vb::Image* barBack = nullptr;
  vb::Image* barFill = nullptr;
  vb::Button* build = nullptr;
  vb::Button* placeAll = nullptr;
  vb::Button* cancel = nullptr;
  vb::Canvas* labelCanvas = nullptr;  // world space
  vb::Image* label = nullptr;
};

// A 64 x 64 voxel cube drawn in code: three shaded faces of an isometric
// cube on clear ground; its upper middle (32, 16) is the green top.
constexpr vb::Color32 kIconTop(120, 200, 90, 255);
inline std::shared_ptr<vb::Sprite> SampleIcon() {
  constexpr int n = 64;
  constexpr float r = 30;  // centre to corner, texels
  auto s = vb::Sprite::Create(n, n, vb::Color32(0, 0, 0, 0));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = (x + 0.5f - n / 2.0f) / r, dy = (y + 0.5f - n / 2.0f) / r;  // y down
      float ax = std::fabs(dx);
      if (ax > 0.866f || std::fabs(dy) > 1 - ax * 0.577f) continue;
      bool top = dy < -ax * 0.577f;
      s->SetPixel(x, y, top ? kIconTop : (dx < 0 ? vb::Color32(150, 105, 62, 255) : vb::Color32(110, 76, 44, 255)));
    }
  s->set_name("Sample icon");
  return s;
}

inline vb::Image* Rounded(vb::Transform* parent, const char* name, vb::Color c, vb::Vector2 size, float radius) {
  vb::Image* img = vb::CreateImage(parent, name, c, size);
  img->cornerRadius = radius;
  return img;
}

// Anchors and pivot at the parent's top left; pos is right and down from it.
inline void PlaceTopLeft(vb::Component* c, vb::Vector2 pos) {
  vb::RectTransform* rt = vb::RectTransform::Of(c);
  rt->SetAnchor({0, 1});
  rt->anchoredPosition = {pos.x, -pos.y};
}

inline vb::Button* SampleButton(vb::Transform* parent, const char* name, const char* label, vb::Color c, float x) {
  vb::Button* b = vb::CreateButton(parent, name, label, {156, 60});
  auto* img = b->GetComponent<vb::Image>();
  img->color = c;
  img->cornerRadius = 14;
  if (auto* t = b->GetComponentInChildren<vb::Text>()) {
    t->color = vb::Color::White();
    t->fontSize = 26;
  }
  vb::RectTransform* rt = vb::RectTransform::Of(b);
  rt->SetAnchor({0, 0});
  rt->anchoredPosition = {x, 28};
  return b;
}

inline SamplePanel BuildSamplePanel(std::shared_ptr<vb::Sprite> icon, vb::Vector3 labelAt = {4, 24, 10}) {
  SamplePanel p;
  p.canvas = vb::CreateCanvas("Sample Canvas", {1280, 720}, 0.5f);
  vb::Transform* root = p.canvas->transform();

  p.panel = Rounded(root, "Panel", kPanel, {560, 380}, kPanelRadius);
  vb::RectTransform* prt = vb::RectTransform::Of(p.panel);
  prt->SetAnchor({0, 0.5f});
  prt->anchoredPosition = {64, 40};
  vb::Transform* panel = p.panel->transform();

  p.title = vb::CreateText(panel, "Title", "Build a house", 38, {496, 52});
  p.title->color = vb::Color::White();
  PlaceTopLeft(p.title, {32, 22});

  p.icon = vb::CreateImage(panel, "Icon", vb::Color::White(), {128, 128});
  p.icon->sprite = std::move(icon);
  p.icon->preserveAspect = true;
  PlaceTopLeft(p.icon, {32, 92});

  vb::Text* info = vb::CreateText(panel, "Info", "412 voxels, 9 colours", 24, {340, 34});
  info->color = {0.78f, 0.82f, 0.92f, 1};
  PlaceTopLeft(info, {188, 100});

  p.barBack = Rounded(panel, "Progress", kBarBack, {340, 30}, 15);
  PlaceTopLeft(p.barBack, {188, 150});
  p.barFill = Rounded(p.barBack->transform(), "Fill", kBarFill, {340, 30}, 15);
  vb::RectTransform::Of(p.barFill)->StretchToParent();
  p.barFill->type = vb::Image::Type::Filled;
  p.barFill->fillMethod = vb::Image::FillMethod::Horizontal;
  p.barFill->set_fillAmount(kFill);
  p.barFill->raycastTarget = false;

  vb::Text* percent = vb::CreateText(panel, "Percent", "60 % placed", 22, {340, 30});
  percent->color = {0.78f, 0.82f, 0.92f, 1};
  PlaceTopLeft(percent, {188, 188});

  p.build = SampleButton(panel, "Build", "Build", kBuild, 32);
  p.placeAll = SampleButton(panel, "Place all", "Place all", kPlaceAll, 202);
  p.cancel = SampleButton(panel, "Cancel", "Cancel", kCancel, 372);
  p.cancel->interactable = false;

  // A label over a pickup in the world.
  vb::GameObject* pickup = vb::CreatePrimitive(vb::PrimitiveType::Cube);
  pickup->set_name("Pickup");
  pickup->transform()->set_position(labelAt - vb::Vector3{0, 1.1f, 0});
  pickup->transform()->set_localScale({0.8f, 0.8f, 0.8f});
  auto m = vb::Material::Create(vb::Shader::Find("Standard"));
  m->set_color({1.0f, 0.8f, 0.2f, 1});
  pickup->GetComponent<vb::MeshRenderer>()->set_sharedMaterial(m);

  vb::GameObject* lc = vb::GameObject::Create("Label Canvas");
  p.labelCanvas = lc->AddComponent<vb::Canvas>();
  p.labelCanvas->renderMode = vb::RenderMode::WorldSpace;
  auto* lrt = lc->AddComponent<vb::RectTransform>();
  lrt->sizeDelta = {220, 64};
  lc->transform()->set_position(labelAt);
  lc->transform()->set_localScale({kLabelScale, kLabelScale, kLabelScale});
  p.label = Rounded(lc->transform(), "Label", kLabel, {220, 64}, 24);
  vb::RectTransform::Of(p.label)->StretchToParent();
  vb::Text* lt = vb::CreateText(p.label->transform(), "Text", "+1 Reward", 34, {220, 64});
  vb::RectTransform::Of(lt)->StretchToParent();
  lt->alignment = vb::TextAnchor::MiddleCenter;
  lt->color = vb::Color::White();
  return p;
}

// The shape icon the art tools draw, when it is there; else the cube above.
inline std::shared_ptr<vb::Sprite> SampleIconFromAssets(const std::string& assetDir) {
  std::string path = assetDir + "/Sprites/Shapes/House.png";
  if (!std::filesystem::exists(path)) return SampleIcon();
  std::string error;
  auto s = vb::Sprite::Load(path, error);
  if (!s) vb::Debug::LogWarning(error);
  return s ? s : SampleIcon();
}

}  // namespace sample
