#include "scenes/gameplay_scene.h"

#include <map>

#include "build/ShapeNames.h"
#include "build/VP1_ModelDefinitionBitByBitBuilder.h"
#include "platform/camera/camera_rig.h"
#include "platform/voxel/character_controller.h"
#include "platform/engine/log.h"
#include "platform/voxel/vox_reader.h"
#include "platform/voxel/voxel_terrain.h"
#include "scenes/BuilderKeyBindings.h"
#include "scenes/gameplay_parts.h"

namespace vb {
namespace {

// Models live as long as the process, read once each: the builder and
// blueprints point at them across scene loads.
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

Button* MakeButton(Transform* parent, const std::string& name) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  return go->AddComponent<Button>();
}

int SurfaceHeight(VoxelWorld& world, int x, int z) {
  for (int y = 63; y >= 0; --y)
    if (world.HasVoxel({x, y, z})) return y + 1;
  return 0;
}

}  // namespace

void BuildGameplayScene(Engine& engine, const SceneSettings& settings) {
  // The world.
  GameObject* envGo = GameObject::Create("VoxelEnvironment");
  auto* env = envGo->AddComponent<VoxelEnvironment>();
  env->savePath = settings.worldPath;
  if (env->LoadWorld()) {
    // The saved world as it was.
  } else if (settings.headless) {
    GenerateFlatGround(env->world, 64, 0);
    // A few terrain voxels the blueprint can overlap.
    for (int i = 0; i < 3; ++i) env->world.SetVoxel({2 + i, 1, 6}, env->stock.stone);
    env->world.SetVoxel({-3, 1, 9}, env->stock.wood);
  } else {
    GenerateTerrain(env->world, 256, 64, 256, settings.seed);
  }
  int ground = SurfaceHeight(env->world, 0, 0);

  // The player and its follow camera.
  GameObject* playerGo = GameObject::Create("Player");
  playerGo->transform()->set_position({0.5f, static_cast<float>(ground), 0.5f});
  auto* player = playerGo->AddComponent<ThirdPersonController>();
  player->env = env;
  player->pitch = 30;
  playerGo->AddComponent<MeshFilter>()->kind = MeshKind::Character;
  auto* body = playerGo->AddComponent<MeshRenderer>();
  auto bodyMat = Material::Create(Shader::Find("Standard"));
  bodyMat->set_color({0.95f, 0.6f, 0.25f, 1});
  body->set_sharedMaterial(bodyMat);

  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->set_tag("MainCamera");
  auto* cam = camGo->AddComponent<Camera>();
  auto* brain = camGo->AddComponent<CameraBrain>();
  brain->fallback = player;
  brain->fallbackAlive = player;
  // Start where the follow camera will be, so the first blueprint aims at once.
  {
    Vector3 p;
    Quaternion r;
    player->FollowCameraPose(p, r);
    camGo->transform()->set_position(p);
    camGo->transform()->set_rotation(r);
  }

  // The shape camera, off until a build completes.
  GameObject* shapeCamGo = GameObject::Create("ShapeCam");
  auto* shapeCam = shapeCamGo->AddComponent<VirtualCamera>();
  shapeCam->priority = 20;
  shapeCamGo->AddComponent<OrbitalFollow>();
  shapeCamGo->AddComponent<Composer>();
  shapeCamGo->SetActive(false);

  // The controls.
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* panel = GameObject::Create("Builder");
  panel->transform()->SetParent(canvas->transform(), false);
  GameObject* startParent = GameObject::Create("StartParent");
  startParent->transform()->SetParent(panel->transform(), false);
  GameObject* playerControls = GameObject::Create("PlayerControls");
  playerControls->transform()->SetParent(canvas->transform(), false);

  GameObject* builderGo = GameObject::Create("Builder");
  auto* builder = builderGo->AddComponent<VP1_ModelDefinitionBitByBitBuilder>();
  Transform* p = panel->transform();
  builder->show = MakeButton(p, "show");
  builder->start = MakeButton(startParent->transform(), "start");
  builder->cancel = MakeButton(p, "cancel");
  builder->rotate = MakeButton(p, "rotate");
  builder->placeAll = MakeButton(p, "placeAll");
  builder->upBtn = MakeButton(p, "up");
  builder->downBtn = MakeButton(p, "down");
  builder->leftBtn = MakeButton(p, "left");
  builder->rightBtn = MakeButton(p, "right");
  builder->forwardBtn = MakeButton(p, "forward");
  builder->backBtn = MakeButton(p, "back");
  builder->startParent = startParent;
  builder->playerControls = playerControls;
  builder->env = env;
  builder->player = player;
  builder->cam = cam;
  builder->ShapeCam = shapeCam;

  std::string modelDir = settings.assetDir + "/models/";
  auto* keys = builderGo->AddComponent<BuilderKeyBindings>();
  keys->builder = builder;
  keys->player = player;
  for (int i = 0; i < kShapeCount; ++i)
    keys->shapes.push_back(LoadModel(modelDir + ShapeFileName(static_cast<ShapeNames>(i)) + ".vox"));
  builder->model = settings.modelPath.empty() ? keys->shapes[static_cast<size_t>(ShapeNames::House)]
                                              : LoadModel(settings.modelPath);

  GameplayContext ctx{engine, settings};
  ctx.canvas = canvas;
  ctx.player = player;
  ctx.env = env;
  ctx.builder = builder;
  ctx.camera = cam;
  AddSelectionPanels(ctx);
  AddSettingsAndAudio(ctx);
  AddRewardZones(ctx);
  AddSmallBehaviours(ctx);
}

}  // namespace vb
