/*
 * Holds a fixed table of shader records and builds materials, cubes and camera rays from plain
 * data. A shader name goes through Shader::Find, whose pointer feeds Material::Create, which
 * copies the shader's queue and sets up its properties. The table is shared by the whole process,
 * so hiding a shader changes later lookups but not materials already made. The camera maths takes
 * the screen size from the current engine, which must exist.
 */
#include "platform/render/render.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace vb {
namespace {
struct ShaderTable {
  // Filled only in the constructor, so the pointers Find returns stay valid; hiding a shader just
  // lists its name in missing.
  std::deque<Shader> shaders;
  std::vector<std::string> missing;
  ShaderTable() {
    shaders.push_back({"Standard", {"_Color"}, {}, 2000});
    shaders.push_back({"Unlit/Color", {"_Color"}, {}, 2000});
    shaders.push_back({"Sprites/Default", {"_Color"}, {}, 3000});
    shaders.push_back({"Voxel/Edge Highlight", {"_Color"}, {"_Width"}, 3000});
  }
};
ShaderTable& Table() {
  static ShaderTable t;
  return t;
}
}  // namespace

Shader* Shader::Find(const std::string& name) {
  auto& t = Table();
  if (std::find(t.missing.begin(), t.missing.end(), name) != t.missing.end()) return nullptr;
  for (auto& s : t.shaders)
    if (s.name == name) return &s;
  return nullptr;
}

void Shader::SetAvailable(const std::string& name, bool available) {
  auto& m = Table().missing;
  // Erasing first keeps a name in the list at most once, so one call with true undoes repeated
  // calls with false.
  m.erase(std::remove(m.begin(), m.end(), name), m.end());
  if (!available) m.push_back(name);
}

std::shared_ptr<Material> Material::Create(Shader* shader) {
  auto m = std::make_shared<Material>();
  m->shader = shader;
  if (shader) {
    m->renderQueue = shader->renderQueue;
    m->name = shader->name;
    // Seeding the maps here fixes which properties exist: the setters ignore a name that isn't in
    // them. A null shader leaves both empty.
    for (auto& p : shader->colorProperties) m->colors_[p] = Color::White();
    for (auto& p : shader->floatProperties) m->floats_[p] = 0;
  }
  return m;
}

bool Material::HasProperty(const std::string& p) const { return colors_.count(p) || floats_.count(p); }

void Material::SetColor(const std::string& p, Color c) {
  if (auto it = colors_.find(p); it != colors_.end()) it->second = c;
}

Color Material::GetColor(const std::string& p) const {
  auto it = colors_.find(p);
  return it == colors_.end() ? Color::Clear() : it->second;
}

void Material::SetFloat(const std::string& p, float v) {
  if (auto it = floats_.find(p); it != floats_.end()) it->second = v;
}

float Material::GetFloat(const std::string& p) const {
  auto it = floats_.find(p);
  return it == floats_.end() ? 0 : it->second;
}

GameObject* CreatePrimitive(PrimitiveType) {
  GameObject* go = GameObject::Create("Cube");
  go->AddComponent<MeshFilter>()->kind = MeshKind::Cube;
  go->AddComponent<MeshRenderer>()->set_sharedMaterial(Material::Create(Shader::Find("Standard")));
  go->AddComponent<BoxCollider>();
  return go;
}

Camera* Camera::main() {
  for (Camera* c : FindObjectsOfType<Camera>())
    if (c->enabled() && c->CompareTag("MainCamera")) return c;
  return nullptr;
}

float Camera::aspect() const {
  Engine* e = Engine::Current();
  return e->screenHeight > 0 ? static_cast<float>(e->screenWidth) / e->screenHeight : 1.0f;
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
  // Degrees times pi / 360 is half the angle in radians: 60 gives 30 degrees and tanHalf 0.577. At
  // aspect 2, viewport (1, 0.5) becomes local (1.155, 0, 1) before the turn.
  float tanHalf = std::tan(fieldOfView * 3.14159265f / 360.0f);
  Vector3 local{(v.x * 2 - 1) * tanHalf * aspect(), (v.y * 2 - 1) * tanHalf, 1};
  Transform* t = transform();
  return {t->position(), (t->rotation() * local).Normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 pixel) const {
  Engine* e = Engine::Current();
  return ViewportPointToRay({pixel.x / std::max(1, e->screenWidth), pixel.y / std::max(1, e->screenHeight), 0});
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Transform* t = transform();
  Vector3 local = t->rotation().Inverse() * (world - t->position());
  float tanHalf = std::tan(fieldOfView * 3.14159265f / 360.0f);
  // A point level with or behind the camera has no usable projection, so it gets the centre and
  // its own z; check z before using x and y.
  if (local.z <= 1e-6f) return {0.5f, 0.5f, local.z};
  return {(local.x / (local.z * tanHalf * aspect()) + 1) / 2, (local.y / (local.z * tanHalf) + 1) / 2, local.z};
}

}  // namespace vb
