/*
 * Builds a scene object that draws a voxel model in translucent pale blue, without casting or
 * receiving shadows. The mesh filter is given the caller's raw pointer, so keep the model alive
 * while the object is used.
 */
#include "platform/voxel/model_highlight.h"

namespace vb {

GameObject* CreateModelHighlight(const ModelDefinition* model, Vector3d position) {
  GameObject* go = GameObject::Create("ModelHighlight");
  go->transform()->set_position(position.ToFloat());
  auto* mf = go->AddComponent<MeshFilter>();
  mf->kind = MeshKind::VoxelModel;
  mf->model = model;
  auto* r = go->AddComponent<MeshRenderer>();
  auto mat = Material::Create(Shader::Find("Unlit/Color"));
  mat->set_color({0.55f, 0.8f, 1.0f, 0.45f});
  mat->renderQueue = 3000;
  r->set_sharedMaterial(mat);
  r->shadowCastingMode = ShadowCastingMode::Off;
  r->receiveShadows = false;
  return go;
}

}  // namespace vb
