#include "scenes/gameplay_scene.h"
#include "ads/GameplayTimerAd.h"
#include "build/ShapeNames.h"
#include "build/VP1_ModelDefinitionBitByBitBuilder.h"
#include "platform/camera/camera_rig.h"
#include "platform/voxel/character_controller.h"
#include "platform/engine/log.h"
#include "platform/voxel/voxel_terrain.h"
#include "scenes/BuilderKeyBindings.h"
#include "scenes/figures.h"
#include "scenes/gameplay_panels.h"
#include "scenes/gameplay_parts.h"
#include "shell/CharacterSelectionGameplay.h"
#include "shell/EventManager.h"
#include "shell/MainManager.h"

namespace vb {
namespace {

// Rewarded videos each catalogue shape asks for, by shape number: the
// house, the deer and the lucky block are free, one video opens the rest.
constexpr int kShapeVideos[kShapeCount] = {1, 1, 0, 0, 1, 1, 1, 1, 0, 1};

// The popup goes away by itself a while after its last message.
class NotificationTimeout : public MonoBehaviour {
 public:
  float seconds = 3;
  void OnEnable() override { left_ = seconds; }
  void Update() override {
    left_ -= Time::unscaledDeltaTime();
    if (left_ <= 0) gameObject()->SetActive(false);
  }

 private:
  float left_ = 0;
};

// The HUD's fly light follows the controller, whatever switched flight.
class FlightMirror : public MonoBehaviour {
 public:
  Ref<Gameplay> hud;
  Ref<ThirdPersonController> player;
  void Update() override {
    if (!hud || !player || player->isFlying == shown_) return;
    shown_ = player->isFlying;
    hud->Fly();
  }

 private:
  bool shown_ = false;
};

// Shows the inventory's controls while the voxel engine's window is open.
class InventoryMirror : public MonoBehaviour {
 public:
  Ref<InventoryWindow> window;
  Ref<GameObject> controls;
  void Update() override {
    if (window && controls && controls->activeSelf() != window->IsVisible()) controls->SetActive(window->IsVisible());
  }
};

void Raise(bool deactivate, Panels p) {
  if (EventManager::HandlePanel) EventManager::HandlePanel(deactivate, p);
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
  // The figures and weapons are the player's children (AddSelectionPanels), so first-person view can hide them.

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

  // Frames the character while its screen is open during play.
  GameObject* charCamGo = GameObject::Create("CharacterSelectionCam");
  auto* charCam = charCamGo->AddComponent<VirtualCamera>();
  charCam->priority = 30;
  charCam->Follow = playerGo->transform();
  charCam->LookAt = playerGo->transform();
  charCamGo->AddComponent<OrbitalFollow>()->followOffset = {0, 1.6f, 4.5f};
  charCamGo->SetActive(false);

  // The HUD canvas, scaled from a landscape phone's layout.
  Canvas* canvas = CreateCanvas("Canvas", {1920, 1080}, 0.5f);
  FitWholeDesign(canvas);
  Transform* ct = canvas->transform();

  GameObject* builderGo = GameObject::Create("Builder");
  builderGo->SetActive(false);  // Awake once its controls are in
  auto* builder = builderGo->AddComponent<VP1_ModelDefinitionBitByBitBuilder>();
  builder->env = env;
  builder->player = player;
  builder->cam = cam;
  builder->ShapeCam = shapeCam;
  // Right click and E go through the cancel and place-all controls, so the panels follow.
  builder->cancelKey = KeyCode::None;
  builder->placeAllAtOnceKey = KeyCode::None;

  // The hub wakes after the panels, so its badges are in place.
  GameObject* hubGo = GameObject::Create("MainManager");
  hubGo->SetActive(false);
  auto* csg = hubGo->AddComponent<CharacterSelectionGameplay>();
  auto* hub = hubGo->AddComponent<MainManager>();
  hub->player = player;
  hub->modelPlacer = builder;
  hub->env = env;
  hub->characterSelectionGameplay = csg;
  csg->_canvas = canvas;
  csg->_camera = cam;
  csg->characterSelectionPanelCam = charCam;

  auto* inventory = GameObject::Create("VoxelUIDefault")->AddComponent<InventoryWindow>();
  hub->voxelUIDefault = inventory;

  std::string modelDir = settings.assetDir + "/models/";
  std::vector<const ModelDefinition*> shapes;
  std::vector<CatalogueEntry> entries;
  for (int i = 0; i < kShapeCount; ++i) {
    auto s = static_cast<ShapeNames>(i);
    shapes.push_back(LoadModel(modelDir + ShapeFileName(s) + ".vox"));
    entries.push_back({s, shapes.back(), kShapeVideos[i]});
  }
  builder->model = settings.modelPath.empty() ? shapes[static_cast<size_t>(ShapeNames::House)]
                                              : LoadModel(settings.modelPath);

  Gameplay* hud = MakeHud(ct, hub);
  BuildPanelManager* catalogue = MakeCatalogue(ct, hub, entries);
  PlaceModelManager* place = MakePlaceModel(ct, builder);
  CompletePanel* complete = MakeComplete(ct, hub);
  GameObject* inventoryControls = MakeInventory(ct, hub);
  hub->notification = MakeNotification(ct);
  hub->notification->AddComponent<NotificationTimeout>();
  builder->playerControls = hud->gameObject();

  // What the HUD leaves to the scene: flight, the jump, and a cancel that
  // puts the place-model panel away once nothing is left to place.
  Ref<ThirdPersonController> pl = player;
  hud->fly->onClick.AddListener([pl] {
    if (pl) pl->isFlying = !pl->isFlying;
  });
  hud->jump->onClick.AddListener([pl] {
    if (pl && pl->grounded) pl->velocity.y = pl->jumpSpeed;
  });
  Ref<GameObject> placeGo = place->gameObject();
  place->cancel->onClick.AddListener([placeGo] {
    if (placeGo) placeGo->SetActive(false);
  });
  auto* mirror = hubGo->AddComponent<FlightMirror>();
  mirror->hud = hud;
  mirror->player = player;
  auto* invMirror = hubGo->AddComponent<InventoryMirror>();
  invMirror->window = inventory;
  invMirror->controls = inventoryControls;

  // Desktop keys go the way the controls go.
  auto* keys = builderGo->AddComponent<BuilderKeyBindings>();
  keys->builder = builder;
  keys->player = player;
  keys->shapes = shapes;
  keys->lookWhileRightHeld = true;
  Ref<BuildPanelManager> shop = catalogue;
  Ref<PlaceModelManager> placeRef = place;
  Ref<CompletePanel> done = complete;
  Ref<VP1_ModelDefinitionBitByBitBuilder> b = builder;
  // While the finished build is framed, Return comes first; the selection and
  // settings screens (the world may be stopped behind them) are left by their own controls.
  Ref<MainManager> hubRef = hub;
  auto framing = [done, hubRef] {
    if (done && done->gameObject()->activeSelf()) return true;
    if (!hubRef) return false;
    for (Panels p : {Panels::Character, Panels::Weapon, Panels::Settings})
      if (UIPanel* panel = hubRef->Panel(p); panel && panel->gameObject()->activeSelf()) return true;
    return false;
  };
  // The world stands still behind the selection and settings screens: the builder's clicks and keys wait too.
  keys->screenOverWorld = [hubRef] {
    if (!hubRef) return false;
    for (Panels p : {Panels::Character, Panels::Weapon, Panels::Settings})
      if (UIPanel* panel = hubRef->Panel(p); panel && panel->gameObject()->activeSelf()) return true;
    return false;
  };
  keys->onShapeKey = [shop, framing](int i) {
    if (!shop || framing()) return;
    Raise(true, Panels::BuildModel);
    shop->HandleBtnsStatus(i);
    shop->Build();
  };
  keys->onBlueprintKey = [b, framing] {
    if (!b || b->building || framing()) return;
    b->UI_ShowPreview();
    if (b->previewShown) Raise(true, Panels::PlaceModel);
  };
  keys->onReturnKey = [done, b] {
    if (done && done->gameObject()->activeSelf())
      done->Back();
    else if (b)
      b->Back();
  };
  keys->onPlaceAllKey = [placeRef] {
    if (placeRef && placeRef->placeAll && placeRef->placeAll->gameObject()->activeInHierarchy())
      placeRef->placeAll->Click();
  };
  keys->onCancelKey = [placeRef, b, done] {
    // A finished build being framed is not cancelled: that would bring the HUD back over its panel.
    if (done && done->gameObject()->activeSelf()) return;
    if (placeRef && placeRef->gameObject()->activeSelf() && placeRef->cancel &&
        placeRef->cancel->gameObject()->activeInHierarchy())
      placeRef->cancel->Click();
    else if (b && (b->building || b->previewShown))
      b->UI_CancelPlacing();
  };

  GameplayContext ctx{engine, settings};
  ctx.canvas = canvas->gameObject();
  ctx.hub = hub;
  ctx.player = player;
  ctx.env = env;
  ctx.builder = builder;
  ctx.camera = cam;
  ctx.panels[static_cast<size_t>(Panels::Gameplay)] = hud;
  ctx.panels[static_cast<size_t>(Panels::BuildModel)] = catalogue;
  ctx.panels[static_cast<size_t>(Panels::PlaceModel)] = place;
  ctx.panels[static_cast<size_t>(Panels::Complete)] = complete;
  AddSelectionPanels(ctx);
  AddSettingsAndAudio(ctx);
  AddRewardZones(ctx);
  AddSmallBehaviours(ctx);
  AddGameplayAds(ctx);
  // The timer ad's break stops the world behind its panel as those screens do.
  for (GameplayTimerAd* t : engine.FindObjectsOfType<GameplayTimerAd>(true)) {
    Ref<GameplayTimerAd> timer = t;
    keys->screenOverWorld = [timer, screens = std::move(keys->screenOverWorld)] {
      return (timer && timer->breakShown()) || screens();
    };
  }
  AddTouchControls(ctx);

  // The popup and the inventory draw over every panel.
  hub->notification->transform()->SetParent(nullptr, false);
  hub->notification->transform()->SetParent(ct, false);
  for (UIPanel* p : ctx.panels) {
    hub->allPanels.push_back(p);
    if (p) p->gameObject()->SetActive(false);
  }
  builderGo->SetActive(true);
  hubGo->SetActive(true);
}

}  // namespace vb
