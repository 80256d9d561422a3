#include "scenes/figures.h"

#include <map>

#include "platform/engine/log.h"
#include "platform/render/render.h"
#include "platform/voxel/vox_reader.h"

namespace vb {
namespace {

constexpr float kCell = 0.1f;
// Drawn cells are centred on whole numbers; a grid corner sits half a cell
// off, so the pivot's corner (feet, grip) is at -0.5 on the centred axes.
// Figures: 16 x 22 x 12 cells, pivot cell point (8, 0, 6); weapons: 10 x 16 x 4, grip (5, 2, 2).
constexpr Vector3 kFigurePivot{-0.5f, -0.5f, -0.5f};
constexpr Vector3 kWeaponGrip{-0.5f, 1.5f, -0.5f};
constexpr Vector3 kRightHand{0.4f, 0.6f, 0};

GameObject* ModelObject(Transform* parent, const std::string& name, const ModelDefinition* model, Vector3 pivot,
                        Quaternion turn) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  go->transform()->set_localRotation(turn);
  go->transform()->set_localScale({kCell, kCell, kCell});
  go->transform()->set_localPosition(turn * (pivot * -kCell));
  if (!model) return go;
  auto* f = go->AddComponent<MeshFilter>();
  f->kind = MeshKind::VoxelModel;
  f->model = model;
  f->snapToCells = false;
  auto* r = go->AddComponent<MeshRenderer>();
  r->set_sharedMaterial(Material::Create(Shader::Find("Standard")));
  return go;
}

}  // namespace

const ModelDefinition* LoadModel(const std::string& path) {
  static std::map<std::string, ModelDefinition> loaded;
  if (auto it = loaded.find(path); it != loaded.end()) return &it->second;
  std::string error;
  auto m = LoadVoxFile(path, &error);
  if (!m) {
    Debug::LogError("Model not loaded: " + error);
    return nullptr;
  }
  return &loaded.emplace(path, std::move(*m)).first->second;
}

const ModelDefinition* FigureModel(const SceneSettings& settings, bool weapon, int index) {
  return LoadModel(settings.assetDir + (weapon ? "/models/Weapons/Weapon" : "/models/Characters/Character") +
                   std::to_string(index + 1) + ".vox");
}

GameObject* MakeFigure(Transform* parent, const SceneSettings& settings, int character) {
  return ModelObject(parent, "Character" + std::to_string(character + 1), FigureModel(settings, false, character),
                     kFigurePivot, Quaternion::Identity());
}

GameObject* FigureHand(Transform* parent) {
  GameObject* hand = GameObject::Create("Hand");
  hand->transform()->SetParent(parent, false);
  hand->transform()->set_localPosition(kRightHand);
  return hand;
}

GameObject* MakeWeapon(Transform* hand, const SceneSettings& settings, int weapon, float pitch) {
  // Handle along +y in the model; turned about the grip so it points away from the fist.
  return ModelObject(hand, "Weapon" + std::to_string(weapon + 1), FigureModel(settings, true, weapon), kWeaponGrip,
                     Quaternion::Euler(pitch, 0, 0));
}

}  // namespace vb
