// render.h: what the renderer draws, as plain data the game sets.
//
//   Shader* s = Shader::Find("Voxel/Edge Highlight");      // nullptr when missing
//   auto mat = Material::Create(s);                         // shared_ptr<Material>
//   if (mat->HasProperty("_Color")) mat->SetColor("_Color", Color::Green());
//   mat->renderQueue = 3002;
//   GameObject* cube = CreatePrimitive(PrimitiveType::Cube); // MeshFilter, MeshRenderer, BoxCollider
//   cube->GetComponent<MeshRenderer>()->sharedMaterials = {mat};
//
// Shaders by name: "Unlit/Color" (plain colour, "_Color"), "Sprites/Default"
// ("_Color"), "Voxel/Edge Highlight" (cube edges: "_Color" and "_Width"),
// "Standard" (lit, "_Color"). Render queues: below 2500 opaque, from 2500
// translucent, drawn in queue order, translucent ones back to front.
// Cameras: the one tagged "MainCamera" is Camera::main().
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/voxel/voxel_model.h"

namespace vb {

class Shader {
 public:
  std::string name;
  std::vector<std::string> colorProperties;
  std::vector<std::string> floatProperties;
  int renderQueue = 2000;
  // The built-in shaders; nullptr for an unknown name.
  static Shader* Find(const std::string& name);
  // Tests take a shader away to see the fallbacks, then put it back.
  static void SetAvailable(const std::string& name, bool available);
};

class Material {
 public:
  static std::shared_ptr<Material> Create(Shader* shader);
  Shader* shader = nullptr;
  int renderQueue = 2000;
  std::string name;

  bool HasProperty(const std::string& p) const;
  void SetColor(const std::string& p, Color c);
  Color GetColor(const std::string& p) const;
  void SetFloat(const std::string& p, float v);
  float GetFloat(const std::string& p) const;
  // The main colour: "_Color".
  Color color() const { return GetColor("_Color"); }
  void set_color(Color c) { SetColor("_Color", c); }

 private:
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
};

enum class MeshKind { None, Cube, VoxelModel, Character };

// Which mesh an object draws.
class MeshFilter : public Component {
 public:
  MeshKind kind = MeshKind::None;
  const ModelDefinition* model = nullptr;  // for VoxelModel: drawn centred on x and z like a build
  // VoxelModel: true snaps the pivot to a voxel cell like a blueprint; false
  // draws the cells at the object's own position, turn and scale (figures).
  bool snapToCells = true;
};

enum class ShadowCastingMode { Off, On };

class Renderer : public Component {
 public:
  bool enabled = true;
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  std::shared_ptr<Material> sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
  void set_sharedMaterial(std::shared_ptr<Material> m) { sharedMaterials = {std::move(m)}; }
};

class MeshRenderer : public Renderer {};

enum class PrimitiveType { Cube };

// A unit cube with a collider and a renderer using the "Standard" shader.
GameObject* CreatePrimitive(PrimitiveType type);

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
};

class Camera : public Behaviour {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.1f;
  float farClipPlane = 1000;
  Color backgroundColor{0.53f, 0.74f, 0.93f, 1};
  // The enabled camera tagged "MainCamera", or nullptr.
  static Camera* main();
  // Pixels with the origin at the bottom left, like the pointer.
  Ray ScreenPointToRay(Vector3 pixel) const;
  // 0..1 on each axis, (0.5, 0.5) the centre.
  Ray ViewportPointToRay(Vector3 viewport) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  float aspect() const;
};

}  // namespace vb
