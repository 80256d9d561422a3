// The reward zones of the gameplay scene: four pads near the start, two for
// characters and two for weapons, each with its figure on a plinth and a
// label, fill bar and count over it.
#include <cmath>
#include <vector>

#include "platform/engine/log.h"
#include "platform/render/render.h"
#include "platform/voxel/model_resource.h"
#include "platform/voxel/voxel_environment.h"
#include "scenes/ui_kit.h"
#include "scenes/gameplay_parts.h"
#include "shell/BillboardText_YAxisOnly.h"
#include "shell/CharacterEnvPickUpRewarded.h"
#include "shell/MainManager.h"
#include "shell/Sound_Manager.h"
#include "shell/WeaponEnvPickUpRewarded.h"

namespace vb {
namespace {

struct ZoneSpot {
  bool weapon;
  int item;
  float x, z;  // cell centres, in front of and behind the start at (0.5, 0.5)
};
// Three ahead where the camera looks at the start, one behind.
constexpr ZoneSpot kZones[] = {
    {false, static_cast<int>(Character::Character6), 0.5f, 9.5f},    // Fox
    {true, static_cast<int>(Weapon::Weapon2), 7.5f, 9.5f},           // Golden Slap
    {false, static_cast<int>(Character::Character9), -6.5f, 9.5f},   // Lion
    {true, static_cast<int>(Weapon::Weapon6), 0.5f, -8.5f},          // Cosmic Slap
};
constexpr float kZoneSize = 4;
constexpr float kPlinth = 0.45f;
constexpr float kModelScale = 0.1f;

// The ground under a zone: the highest voxel that is not part of a tree.
float GroundAt(VoxelEnvironment* env, float x, float z) {
  if (!env) return 0;
  const int cx = static_cast<int>(std::floor(x)), cz = static_cast<int>(std::floor(z));
  for (int y = 63; y >= 0; --y) {
    VoxelData d = env->world.GetCell({cx, y, cz});
    if (!d.def || d.def == env->stock.wood || d.def == env->stock.leaves) continue;
    return static_cast<float>(y + 1);
  }
  return 0;
}

// Models stay loaded for the run: the display objects point at them.
const ModelDefinition* Figure(const std::string& path) {
  static std::vector<std::shared_ptr<ModelDefinition>> kept;
  auto m = Resources::Load<ModelDefinition>(path);
  if (!m) {
    Debug::LogWarning("Model not found: " + path);
    return nullptr;
  }
  kept.push_back(m);
  return m.get();
}

GameObject* Cube(Transform* parent, const std::string& name, Vector3 pos, Vector3 size, Color color, bool translucent) {
  GameObject* go = CreatePrimitive(PrimitiveType::Cube);
  go->set_name(name);
  go->transform()->SetParent(parent, false);
  go->transform()->set_localPosition(pos);
  go->transform()->set_localScale(size);
  if (auto* col = go->GetComponent<BoxCollider>()) col->enabled = false;  // only the zone's trigger counts
  auto mat = Material::Create(Shader::Find(translucent ? "Unlit/Color" : "Standard"));
  mat->set_color(color);
  if (translucent) mat->renderQueue = 3000;
  go->GetComponent<MeshRenderer>()->set_sharedMaterial(mat);
  return go;
}

std::vector<Ref<GameObject>> Models(Transform* parent, bool weapon, float yaw) {
  GameObject* holder = GameObject::Create(weapon ? "weapons" : "characters");
  holder->transform()->SetParent(parent, false);
  holder->transform()->set_localPosition({0, kPlinth, 0});
  holder->transform()->set_localEulerAngles({0, yaw, 0});
  std::vector<Ref<GameObject>> out;
  const int count = weapon ? 6 : 10;
  for (int i = 1; i <= count; ++i) {
    const std::string name = (weapon ? "Weapon" : "Character") + std::to_string(i);
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(holder->transform(), false);
    go->transform()->set_localScale({kModelScale, kModelScale, kModelScale});
    auto* filter = go->AddComponent<MeshFilter>();
    filter->kind = MeshKind::VoxelModel;
    filter->model = Figure("models/" + std::string(weapon ? "Weapons/" : "Characters/") + name);
    go->AddComponent<MeshRenderer>()->set_sharedMaterial(Material::Create(Shader::Find("Standard")));
    out.emplace_back(go);
  }
  return out;
}

// The label, fill bar and count over a zone, turned toward the camera.
void ZoneLabel(Transform* parent, EnvPickUpRewarded* zone) {
  GameObject* go = GameObject::Create("canvas");
  go->transform()->SetParent(parent, false);
  go->transform()->set_localPosition({0, kPlinth + 2.55f, 0});
  go->transform()->set_localScale({0.01f, 0.01f, 0.01f});
  go->AddComponent<RectTransform>()->sizeDelta = {340, 140};
  go->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  go->AddComponent<BillboardText_YAxisOnly>();

  Text* name = CreateText(go->transform(), "Stats_txt", "", 44, {340, 56});
  Anchor(name, {0.5f, 1}, {0, 0});
  name->alignment = TextAnchor::MiddleCenter;
  zone->Stats_txt = name;

  Image* bg = Box(go->transform(), "fillBarBg", {300, 34}, {0, 0}, {0.08f, 0.09f, 0.12f, 0.85f}, 17);
  Anchor(bg, {0.5f, 0.5f}, {0, -6});
  Image* fill = CreateImage(bg->transform(), "fillBar", {0.36f, 0.86f, 0.38f, 1}, {292, 26});
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->cornerRadius = 13;
  zone->fillBar = fill;

  Text* count = CreateText(go->transform(), "progressText", "", 36, {340, 46});
  Anchor(count, {0.5f, 0}, {0, 0});
  count->alignment = TextAnchor::MiddleCenter;
  count->color = Color::White();
  zone->progressText = count;
}

// The labels float over the world; while another panel covers the screen they
// would only show through it, so they are drawn with the HUD alone.
class LabelsWithTheHud : public MonoBehaviour {
 public:
  Ref<MainManager> hub;
  std::vector<Ref<GameObject>> labels;
  void LateUpdate() override {
    if (!hub) return;
    UIPanel* hud = hub->Panel(Panels::Gameplay);
    bool show = hud && hub->activePanel.get() == hud;
    for (auto& l : labels)
      if (l && l->activeSelf() != show) l->SetActive(show);
  }
};

GameObject* MakeZone(const ZoneSpot& spot, VoxelEnvironment* env) {
  const std::string itemName = spot.weapon ? WeaponDisplayName(static_cast<Weapon>(spot.item))
                                           : CharacterDisplayName(static_cast<Character>(spot.item));
  // Named without spaces, so scripts and paths can name it as it is.
  std::string objectName = "RewardZone_";
  for (char ch : itemName)
    if (ch != ' ') objectName += ch;
  GameObject* root = GameObject::Create(objectName);
  root->transform()->set_position({spot.x, GroundAt(env, spot.x, spot.z), spot.z});
  auto* trigger = root->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {kZoneSize, 2.5f, kZoneSize};
  trigger->center = {0, 1.25f, 0};

  Cube(root->transform(), "pad", {0, 0.03f, 0}, {kZoneSize, 0.06f, kZoneSize},
       spot.weapon ? Color{0.32f, 0.55f, 0.86f, 0.45f} : Color{0.99f, 0.76f, 0.18f, 0.45f}, true);
  Cube(root->transform(), "plinth", {0, kPlinth / 2, 0}, {1.3f, kPlinth, 1.3f}, {0.55f, 0.52f, 0.5f, 1}, false);

  // The figures look toward the start, where the player first sees them.
  const float yaw = std::atan2(0.5f - spot.x, 0.5f - spot.z) * 57.29578f;
  EnvPickUpRewarded* zone = nullptr;
  if (spot.weapon) {
    auto* w = root->AddComponent<WeaponEnvPickUpRewarded>();
    w->weaponName = static_cast<Weapon>(spot.item);
    w->weapons = Models(root->transform(), true, yaw);
    zone = w;
  } else {
    auto* c = root->AddComponent<CharacterEnvPickUpRewarded>();
    c->characterName = static_cast<Character>(spot.item);
    c->characters = Models(root->transform(), false, yaw);
    zone = c;
  }
  ZoneLabel(root->transform(), zone);
  zone->onFillStart.AddListener([] {
    if (Sound_Manager::instance) Sound_Manager::instance->PlayGrabSfx();
  });
  // An owned item's count turns green.
  zone->onRewardGranted.AddListener([count = zone->progressText] {
    if (count) count->color = {0.45f, 0.95f, 0.45f, 1};
  });
  return root->transform()->Find("canvas")->gameObject();
}

}  // namespace

void AddRewardZones(GameplayContext& ctx) {
  auto* labels = GameObject::Create("RewardZoneLabels")->AddComponent<LabelsWithTheHud>();
  labels->hub = ctx.hub;
  for (const ZoneSpot& spot : kZones) labels->labels.push_back(MakeZone(spot, ctx.env));
}

}  // namespace vb
