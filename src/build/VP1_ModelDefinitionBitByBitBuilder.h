// VP1_ModelDefinitionBitByBitBuilder.h: builds a voxel model into the world
// bit by bit.
//
// The model becomes a queue of placement steps at a build origin and a
// quarter-turn rotation (queue), is shown first as a blueprint aimed from
// the camera with red cubes on occupied cells and a green ghost on the next
// cell (preview), is placed one voxel per tap with a grow animation or all
// at once over five seconds (placement), and ends with a marker and the
// shape camera framing, revealing and orbiting the result (completion).
// The implementation is split the same way over four .cpp files. The queue
// itself is planned by BuildQueuePlan, on a worker while the blueprint shows.
//
//   builder->model = &house;  builder->env = environment;  builder->player = controller;
//   builder->UI_ShowPreview();   // blueprint
//   builder->UI_StartPlacing();  // first voxel
//   builder->UI_PlaceAll();      // the rest over five seconds
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "build/BuildQueuePlanner.h"
#include "platform/camera/camera_rig.h"
#include "platform/voxel/character_controller.h"
#include "platform/engine/engine.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "platform/voxel/voxel_environment.h"
#include "platform/voxel/voxel_model.h"
#include "shell/Panels.h"

enum class SizeOption : int {
  UseModel = 0,
  Size4 = 4,
  Size8 = 8,
  Size16 = 16,
  Size32 = 32,
  Size64 = 64,
  Size128 = 128,
};

class VP1_ModelDefinitionBitByBitBuilder : public vb::MonoBehaviour {
 public:
  // --- queue settings
  const vb::ModelDefinition* model = nullptr;
  int rotationDegrees = 0;
  float colorBrightness = 1;
  bool skipEmptyBits = true;
  SizeOption sizeX = SizeOption::UseModel;
  SizeOption sizeY = SizeOption::UseModel;
  SizeOption sizeZ = SizeOption::UseModel;
  bool debugLogs = true;
  bool logDuplicateTargets = true;
  vb::Vector3Int blueprintOffset{0, 0, 0};
  // Plan the queue on a worker while the blueprint is shown, so the build
  // start only takes it; off, the start plans it itself. Same queue either way.
  bool planQueueAhead = true;

  // --- placement settings
  vb::Ref<vb::Button> show, start, cancel, rotate, placeAll;
  vb::Ref<vb::GameObject> startParent;
  vb::Ref<vb::Button> upBtn, downBtn, leftBtn, rightBtn, forwardBtn, backBtn;
  vb::Ref<vb::GameObject> playerControls;
  vb::Ref<vb::VoxelEnvironment> env;
  vb::Ref<vb::ThirdPersonController> player;
  vb::Ref<vb::Camera> cam;
  float cameraDistance = 0, cameraMaxDistance = 0, cameraMinDistance = 0;
  float cameraDistanceZoom = 30, cameraMaxDistanceZoom = 50, cameraMinDistanceZoom = 30;
  bool replaceIfOccupied = false;
  bool allowKeyboardInput = true;
  vb::KeyCode startBitByBitKey = vb::KeyCode::Mouse0;
  vb::KeyCode placeNextBitKey = vb::KeyCode::Mouse0;
  vb::KeyCode placeAllAtOnceKey = vb::KeyCode::E;
  vb::KeyCode cancelKey = vb::KeyCode::Mouse1;
  bool animateEachPlacedVoxel = true;
  float placeAnimDuration = 0.12f;
  vb::Ease placeAnimEase = vb::Ease::OutBack;
  vb::Color placeAnimColor{0, 1, 0, 1};
  float placeAnimEdgeWidth = 0.1f;
  int placeAnimRenderQueue = 3002;
  vb::Vector3 placeAnimEndScale{1.02f, 1.02f, 1.02f};

  // --- preview settings
  bool placeOnTerrainSurface = true;
  bool showHighlightPreview = true;
  bool blueprintFollowMouse = false;
  int blueprintMoveStep = 1;
  bool rotateOnlyWhenNotBuilding = true;
  bool refreshBlueprintOnRotate = true;
  bool showNextBitGhost = true;
  vb::Vector3 ghostScale{1.02f, 1.02f, 1.02f};
  bool ghostHideWhenComplete = true;
  vb::Color ghostEdgeColor{0, 1, 0, 1};
  float ghostEdgeWidth = 0.1f;
  int ghostRenderQueue = 3002;
  bool showOverlapOverlay = true;
  vb::Color overlapFillColor{1, 0, 0, 0.28f};
  int overlapFillRenderQueue = 3001;
  vb::Color overlapEdgeColor{1, 0, 0, 1};
  float overlapEdgeWidth = 0.14f;
  int overlapEdgeRenderQueue = 3005;

  // --- completion settings
  bool spawnMarkerOnComplete = true;
  bool spawnCubeMarker = false;
  vb::Vector3 markerScale{1, 1, 1};
  vb::Vector3 markerOffset{0, 0, 0};
  std::string markerName = "ShapeMarker";
  vb::Ref<vb::Transform> markerParent;
  vb::Ref<vb::VirtualCamera> ShapeCam;
  bool orbitAfterComplete = true;
  float orbitSpeed = 25;
  bool startFromTopDown = true;
  float revealDuration = 1.2f;
  float extraPadding = 2;
  float screenXOffset = 0.35f;

  // --- queue state
  int resolvedRotation = 0;
  vb::Vector3d originVoxelCenter;
  vb::Vector3d previewPivotPos;
  vb::Vector3d buildOriginCenter;
  std::optional<std::vector<StepBit>> queue;
  int queueIndex = 0;
  // The distinct target cells of the build, in build order (a sorted flat set).
  std::optional<std::vector<vb::Vector3Int>> usedCells;
  int refreshEvery = 64;

  // --- placement state
  bool building = false;
  bool completionTriggered = false;
  // Counts cancels, so a place-all routine of a cancelled build never goes
  // on into the next one.
  int cancelCount = 0;
  bool placingAnimBusy = false;
  vb::Ref<vb::GameObject> placeProxyGO;
  std::shared_ptr<vb::Material> placeProxyMat;
  std::shared_ptr<vb::Tween> placeProxyTween;

  // --- preview state
  bool previewShown = false;
  bool previewValid = false;
  bool blueprintDirty = false;
  vb::Ref<vb::GameObject> highlightGO;
  vb::Ref<vb::GameObject> nextGhostGO;
  std::shared_ptr<vb::Material> nextGhostMat;
  std::vector<vb::Ref<vb::GameObject>> overlapPool;
  int overlapUsed = 0;
  std::shared_ptr<vb::Material> overlapFillMat, overlapEdgeMat;

  // --- completion state
  vb::Ref<vb::Transform> activeMarker;
  vb::Ref<vb::Transform> shapeCamTarget;
  vb::Coroutine camOrbitRoutine;

  // --- lifecycle
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // --- queue
  void GetResolvedModelSizes(int& sx, int& sy, int& sz) const;
  static int ResolveSize(SizeOption opt, int modelValue);
  static int NormalizeRot(int deg);
  static void Rotate90Grid(int rotDeg, int& x, int& z);
  static vb::Color MultiplyBrightness(vb::Color32 c, float b);
  static vb::Vector3 SnapToVoxelCenter(vb::Vector3d p);
  static int TextureRotationOf(float degrees);
  void PrepareBuildOrigin();
  void BeginBuildFromPreview();
  void AutoTuneRefreshEvery();
  // The bit's target cell at the rotation in force.
  vb::Vector3Int TargetCellOf(const vb::ModelBit& bit, int sx, int sz) const;
  void ComputeFootprintPivot();

  // --- placement
  void UI_StartPlacing();
  void UI_PlaceAll();
  void UI_CancelPlacing();
  void HandleCamZoom(bool zoom);
  void PlaceNextBit();
  void AnimateAndPlaceVoxel(vb::Vector3d position, const vb::VoxelDefinition* def, vb::Color tint, int texRotation,
                            bool redrawNow);
  void EnsurePlaceProxy();
  void PlaceAllRemainingBitsInTime(float maxTime);
  vb::Routine Co_PlaceAllInTime(float timePerVoxel);
  vb::Routine Co_FinishAfterLastBit();
  void CompleteBuildFlow();
  void FinishBuildAndHidePreview();
  void CancelBuild();

  // --- preview
  void UI_ShowPreview();
  void UI_RotateShape();
  void UI_BlueprintUp();
  void UI_BlueprintDown();
  void UI_BlueprintLeft();
  void UI_BlueprintRight();
  void UI_BlueprintForward();
  void UI_BlueprintBackward();
  void UpdatePreview();
  void RenderBlueprintHighlight();
  void SetHighlight(bool on);
  void HidePreview();
  void HidePreviewNow();
  void HidePreviewOverlaysForBuild();
  void UpdateNextGhost();
  void EnsureNextGhost();
  void SetNextGhost(bool on);
  static void ApplyGhostShaderParams(vb::Material* material, vb::Color colour, float width, int renderQueue);
  void UpdateOverlapOverlay();
  void ClearOverlapOverlay();
  vb::GameObject* GetOverlapCube();
  void EnsureOverlapMaterial();

  // --- completion
  void SpawnCompletionMarker();
  bool TryGetBuiltBounds(vb::Vector3& min, vb::Vector3& max) const;
  float ComputeSuggestedDistance(vb::Vector3 min, vb::Vector3 max) const;
  vb::Transform* GetOrCreateShapeCamTarget(vb::Vector3 centre);
  void SetupShapeCam(vb::Transform* target, float distance, bool topDown);
  vb::Routine Co_RevealTopToAngled(float distance, float duration);
  vb::Routine Co_OrbitForever();
  void Back();

 private:
  BuildQueueSettings CurrentQueueSettings() const;
  // Asks the worker for the queue of the blueprint as now rendered.
  void PlanQueueAhead();
  void MoveBlueprint(int dx, int dy, int dz);
  void SetShown(const vb::Ref<vb::Button>& b, bool on);
  void SetMoveControls(bool on);
  void RaisePanel(bool deactivate, Panels panel);
  void HidePlaceModelPanel();
  const vb::VoxelDefinition* VoxelOrDefault(const vb::VoxelDefinition* def) const;

  // A copy of the model's bits for the worker, remade when the model changes.
  BuildQueuePlanner::Bits planBits_;
  const vb::ModelDefinition* planModel_ = nullptr;
  const vb::ModelBit* planData_ = nullptr;
  size_t planSize_ = 0;
  // Set while a build start re-renders the blueprint it then hides.
  bool startingBuild_ = false;
  BuildQueuePlanner planner_;
};
