// builder_fixture.h: a small gameplay scene around the model builder.
//
// A fresh engine on a 60 fps manual clock with: a voxel environment with a
// one-cell-thick stone floor at y = 5 (x and z from -24 to 47), a camera
// tagged "MainCamera" straight above (10.5, 20.5) looking down, so the
// blueprint aims at the voxel centred on (10.5, 5.5, 20.5); a flying player
// far away that never moves by itself; the hub with its seven panels; the
// eleven buttons, startParent and playerControls; an inactive shape camera
// with orbital follow and composer; and the builder wired to all of it.
// SetUp runs the first frame, so the builder's Start has run, and forgets
// the hub's own opening of the HUD.
//
//   TEST_F(BuilderTest, Something) {
//     builder->model = Box(4, 1, 3, 1);   // 4 x 1 x 3, lifted one cell above the floor
//     builder->UI_ShowPreview();
//     builder->UI_StartPlacing();
//     StepUntil([&] { return !builder->placingAnimBusy; });
//   }
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "build/VP1_ModelDefinitionBitByBitBuilder.h"
#include "engine_fixture.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/render/render.h"
#include "shell/EventManager.h"
#include "shell/MainManager.h"

// Public so table-driven tests can drive the scene from free functions.
class BuilderTest : public EngineTest {
 public:
  using EngineTest::engine;
  using EngineTest::StepUntil;

  static constexpr int kFloorY = 5;
  static constexpr int kFloorLo = -24, kFloorHi = 48;
  // The voxel the default aim hits.
  static constexpr vb::Vector3d kHit{10.5, 5.5, 20.5};

  void SetUp() override {
    MakeScene();
    engine.Step();
    // The hub opening its HUD on the first frame is not the builder's doing.
    panelEvents.clear();
  }

  void TearDown() override {
    EventManager::HandlePanel -= PanelRecorder();
    for (const char* s : {"Standard", "Unlit/Color", "Sprites/Default", "Voxel/Edge Highlight"})
      vb::Shader::SetAvailable(s, true);
  }

  void MakeScene() {
    vb::Debug::SetFilter(vb::LogLevel::Info);
    vb::Random::InitState(7);
    EventManager::HandlePanel += PanelRecorder();

    env = vb::GameObject::Create("Voxels")->AddComponent<vb::VoxelEnvironment>();
    for (int z = kFloorLo; z < kFloorHi; ++z)
      for (int x = kFloorLo; x < kFloorHi; ++x) env->world.SetVoxel({x, kFloorY, z}, env->stock.stone);

    vb::GameObject* camGO = vb::GameObject::Create("Main Camera");
    camGO->set_tag("MainCamera");
    camera = camGO->AddComponent<vb::Camera>();
    AimAt(kHit.x, kHit.z);

    vb::GameObject* playerGO = vb::GameObject::Create("Player");
    player = playerGO->AddComponent<vb::ThirdPersonController>();
    player->env = env;
    player->inputEnabled = false;
    player->isFlying = true;
    playerGO->transform()->set_position({100, 6, 100});

    hub = vb::GameObject::Create("Hub")->AddComponent<MainManager>();
    for (int i = 0; i < 7; ++i)
      hub->allPanels.push_back(vb::GameObject::Create("Panel" + std::to_string(i))->AddComponent<UIPanel>());

    vb::GameObject* camRig = vb::GameObject::Create("ShapeCam");
    shapeCam = camRig->AddComponent<vb::VirtualCamera>();
    orbit = camRig->AddComponent<vb::OrbitalFollow>();
    composer = camRig->AddComponent<vb::Composer>();
    camRig->SetActive(false);

    vb::GameObject* go = vb::GameObject::Create("Builder");
    go->SetActive(false);  // Awake once the references are in
    builder = go->AddComponent<VP1_ModelDefinitionBitByBitBuilder>();
    startParent = vb::GameObject::Create("StartParent");
    playerControls = vb::GameObject::Create("PlayerControls");
    auto button = [](const std::string& name, vb::Transform* parent = nullptr) {
      vb::GameObject* b = vb::GameObject::Create(name);
      if (parent) b->transform()->SetParent(parent);
      return b->AddComponent<vb::Button>();
    };
    builder->show = show = button("show");
    builder->start = start = button("start", startParent->transform());
    builder->cancel = cancel = button("cancel");
    builder->rotate = rotate = button("rotate");
    builder->placeAll = placeAll = button("placeAll");
    builder->upBtn = moves[0] = button("up");
    builder->downBtn = moves[1] = button("down");
    builder->leftBtn = moves[2] = button("left");
    builder->rightBtn = moves[3] = button("right");
    builder->forwardBtn = moves[4] = button("forward");
    builder->backBtn = moves[5] = button("back");
    builder->startParent = startParent;
    builder->playerControls = playerControls;
    builder->env = env;
    builder->player = player;
    builder->ShapeCam = shapeCam;
    builder->model = Box(2, 1, 2, 1);
    go->SetActive(true);
  }

  // Puts the camera straight above (x, z), looking down.
  void AimAt(double x, double z, double height = 30) {
    camera->transform()->set_position({static_cast<float>(x), static_cast<float>(height), static_cast<float>(z)});
    camera->transform()->set_rotation(vb::Quaternion::Euler(90, 0, 0));
  }
  void AimAtSky() { camera->transform()->set_rotation(vb::Quaternion::Euler(-90, 0, 0)); }

  // A model that lives as long as the test: a full box in index order.
  const vb::ModelDefinition* Box(int sx, int sy, int sz, int offsetY = 0) {
    std::vector<int> all;
    for (int i = 0; i < sx * sy * sz; ++i) all.push_back(i);
    return Bits(sx, sy, sz, all, offsetY);
  }
  // Only the given voxel indices, in that order.
  const vb::ModelDefinition* Bits(int sx, int sy, int sz, const std::vector<int>& indices, int offsetY = 0) {
    vb::ModelDefinition& m = models.emplace_back();
    m.name = "Model" + std::to_string(models.size());
    m.sizeX = sx;
    m.sizeY = sy;
    m.sizeZ = sz;
    m.offsetY = offsetY;
    for (int i : indices) m.bits.push_back(vb::ModelBit{i, nullptr, false, {255, 255, 255, 255}, 0});
    return &m;
  }
  vb::ModelDefinition& Editable(const vb::ModelDefinition* m) { return const_cast<vb::ModelDefinition&>(*m); }

  // Shows the blueprint of the model and starts its build without placing anything.
  void ShowAndBegin(const vb::ModelDefinition* m) {
    builder->model = m;
    builder->UI_ShowPreview();
    ASSERT_TRUE(builder->previewValid);
    builder->BeginBuildFromPreview();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step();
  }

  bool Solid(vb::Vector3d p) { return env->world.IsVoxelAt(p, false, false); }
  vb::Vector3d WorldOf(const StepBit& s) const { return builder->buildOriginCenter + s.localOffset; }

  // Live root objects of that name: active ones, or all.
  int CountActive(const std::string& name) const { return CountNamed(name, true); }
  int CountNamed(const std::string& name, bool activeOnly = false) const {
    int n = 0;
    for (vb::GameObject* g : engine.RootObjects())
      if (g->name() == name && (!activeOnly || g->activeInHierarchy())) ++n;
    return n;
  }
  bool SawPanel(bool deactivate, Panels p) const {
    for (auto& e : panelEvents)
      if (e == std::make_pair(deactivate, p)) return true;
    return false;
  }
  vb::GameObject* PlaceModelPanel() const { return hub->allPanels[static_cast<size_t>(Panels::PlaceModel)]->gameObject(); }

  vb::VoxelEnvironment* env = nullptr;
  vb::Camera* camera = nullptr;
  vb::ThirdPersonController* player = nullptr;
  MainManager* hub = nullptr;
  vb::VirtualCamera* shapeCam = nullptr;
  vb::OrbitalFollow* orbit = nullptr;
  vb::Composer* composer = nullptr;
  VP1_ModelDefinitionBitByBitBuilder* builder = nullptr;
  vb::Button *show = nullptr, *start = nullptr, *cancel = nullptr, *rotate = nullptr, *placeAll = nullptr;
  vb::Button* moves[6] = {};
  vb::GameObject* startParent = nullptr;
  vb::GameObject* playerControls = nullptr;
  std::deque<vb::ModelDefinition> models;
  std::vector<std::pair<bool, Panels>> panelEvents;
  vb::LogCapture log;

 private:
  vb::Delegate<bool, Panels> PanelRecorder() {
    static const char key = 0;
    return vb::Delegate<bool, Panels>(this, &key, [this](bool d, Panels p) { panelEvents.emplace_back(d, p); });
  }
};
