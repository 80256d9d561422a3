// The running build: placing voxels, the grow animation, place all, the
// finish, cancel, the per-frame input and the controls.
#include <cmath>

#include "build/VP1_ModelDefinitionBitByBitBuilder.h"
#include "platform/engine/log.h"
#include "shell/EventManager.h"
#include "shell/MainManager.h"

using namespace vb;

// Drives a build from button or key press to completion. A valid preview is turned into a queue,
// and queueIndex walks through it, either one voxel per press with a grow animation or on a timer.
// Both ways share that index, so they can overlap without placing the same queue entry twice.
// Several paths can reach the end, and completionTriggered lets just one of them finish the build,
// while cancelCount tells a waiting routine that its build is gone. The player's camera distances
// are read at wake-up, before any zoom, because leaving the zoom restores those values.
void VP1_ModelDefinitionBitByBitBuilder::Awake() {
  if (!cam) cam = Camera::main();
  if (player) {
    cameraDistance = player->cameraDistance;
    cameraMaxDistance = player->maxDistance;
    cameraMinDistance = player->minDistance;
  }
}

void VP1_ModelDefinitionBitByBitBuilder::Start() {
  // Unassigned buttons are skipped, so a scene may leave out controls it doesn't need.
  auto bind = [](const Ref<Button>& b, std::function<void()> fn) {
    if (b) b->onClick.AddListener(std::move(fn));
  };
  bind(show, [this] { UI_ShowPreview(); });
  bind(start, [this] { UI_StartPlacing(); });
  bind(cancel, [this] { UI_CancelPlacing(); });
  bind(rotate, [this] { UI_RotateShape(); });
  bind(placeAll, [this] { UI_PlaceAll(); });
  bind(upBtn, [this] { UI_BlueprintUp(); });
  bind(downBtn, [this] { UI_BlueprintDown(); });
  bind(leftBtn, [this] { UI_BlueprintLeft(); });
  bind(rightBtn, [this] { UI_BlueprintRight(); });
  bind(forwardBtn, [this] { UI_BlueprintForward(); });
  bind(backBtn, [this] { UI_BlueprintBackward(); });

  SetShown(start, false);
  if (startParent) startParent->SetActive(false);
  SetShown(cancel, false);
  SetMoveControls(false);
  SetShown(placeAll, false);
}

void VP1_ModelDefinitionBitByBitBuilder::OnDestroy() {
  // The tween is killed before its cube is destroyed, so it can't go on scaling a dead transform.
  if (placeProxyTween) placeProxyTween->Kill();
  placeProxyTween.reset();
  if (placeProxyGO) Object::Destroy(placeProxyGO.get());
  placeProxyMat.reset();
  if (nextGhostGO) Object::Destroy(nextGhostGO.get());
  nextGhostMat.reset();
  for (auto& c : overlapPool)
    if (c) Object::Destroy(c.get());
  overlapPool.clear();
  overlapUsed = 0;
  overlapFillMat.reset();
  overlapEdgeMat.reset();
}

void VP1_ModelDefinitionBitByBitBuilder::SetShown(const Ref<Button>& b, bool on) {
  if (b) b->gameObject()->SetActive(on);
}

void VP1_ModelDefinitionBitByBitBuilder::SetMoveControls(bool on) {
  SetShown(rotate, on);
  SetShown(upBtn, on);
  SetShown(downBtn, on);
  SetShown(leftBtn, on);
  SetShown(rightBtn, on);
  SetShown(forwardBtn, on);
  SetShown(backBtn, on);
}

void VP1_ModelDefinitionBitByBitBuilder::RaisePanel(bool deactivate, Panels panel) {
  if (EventManager::HandlePanel) EventManager::HandlePanel(deactivate, panel);
}

void VP1_ModelDefinitionBitByBitBuilder::HidePlaceModelPanel() {
  if (!MainManager::instance) return;
  if (UIPanel* p = MainManager::instance->Panel(Panels::PlaceModel)) p->gameObject()->SetActive(false);
}

const VoxelDefinition* VP1_ModelDefinitionBitByBitBuilder::VoxelOrDefault(const VoxelDefinition* def) const {
  return def ? def : env->world.DefaultVoxel();
}

// Distance and both limits change together, so the current distance isn't left outside limits
// meant for the other mode.
void VP1_ModelDefinitionBitByBitBuilder::HandleCamZoom(bool zoom) {
  if (!player) return;
  player->cameraDistance = zoom ? cameraDistanceZoom : cameraDistance;
  player->minDistance = zoom ? cameraMinDistanceZoom : cameraMinDistance;
  player->maxDistance = zoom ? cameraMaxDistanceZoom : cameraMaxDistance;
}

// Order matters here: cancel is checked first and works in any state, then a running build takes
// the keys, and only without one is the preview refreshed. During a build the preview is therefore
// left alone.
void VP1_ModelDefinitionBitByBitBuilder::Update() {
  if (!env || !cam || !model) return;
  if (allowKeyboardInput && Input::GetKeyDown(cancelKey)) {
    CancelBuild();
    return;
  }
  if (building) {
    if (!allowKeyboardInput) return;
    if (Input::GetKeyDown(placeAllAtOnceKey))
      PlaceAllRemainingBitsInTime(5);
    else if (Input::GetKeyDown(placeNextBitKey))
      PlaceNextBit();
    return;
  }
  if (!previewShown) {
    SetHighlight(false);
    ClearOverlapOverlay();
  } else if (blueprintFollowMouse || !previewValid || blueprintDirty) {
    // Any render here leaves the blueprint valid, so a start key starts the build.
    startingBuild_ =
        allowKeyboardInput && (Input::GetKeyDown(placeAllAtOnceKey) || Input::GetKeyDown(startBitByBitKey));
    UpdatePreview();
    startingBuild_ = false;
    blueprintDirty = false;
  }
  // Checked after the refresh, so a key pressed in the frame where the preview first finds a spot
  // already starts the build.
  if (!allowKeyboardInput || !previewValid) return;
  if (Input::GetKeyDown(placeAllAtOnceKey)) {
    BeginBuildFromPreview();
    PlaceAllRemainingBitsInTime(5);
  } else if (Input::GetKeyDown(startBitByBitKey)) {
    BeginBuildFromPreview();
    PlaceNextBit();
  }
}

void VP1_ModelDefinitionBitByBitBuilder::PlaceNextBit() {
  // Presses during a grow animation are dropped before queueIndex moves, so no voxel is passed
  // over.
  if (placingAnimBusy) return;
  if (!queue || queue->empty()) {
    building = false;
    return;
  }
  if (queueIndex < static_cast<int>(queue->size())) {
    const StepBit step = (*queue)[static_cast<size_t>(queueIndex++)];
    Vector3d pos = buildOriginCenter + step.localOffset;
    const VoxelDefinition* def = VoxelOrDefault(step.voxelDef);
    env->world.PlaceVoxel(pos, def, false, step.tint, 1, step.texRotation, true);
    AnimateAndPlaceVoxel(pos, def, step.tint, step.texRotation, true);
  }
  // Only an animated last voxel gets here with the flag still clear; without animation
  // CompleteBuildFlow has already set it. Setting it now makes the tween's own call to
  // CompleteBuildFlow return at once, and the coroutine does the finishing.
  if (queue && queueIndex >= static_cast<int>(queue->size()) && !completionTriggered) {
    completionTriggered = true;
    StartCoroutine(Co_FinishAfterLastBit());
  }
}

void VP1_ModelDefinitionBitByBitBuilder::AnimateAndPlaceVoxel(Vector3d position, const VoxelDefinition* def,
                                                               Color tint, int texRotation, bool redrawNow) {
  auto finish = [this](Vector3d p, const VoxelDefinition* d, Color t, int r, bool now) {
    if (env) env->world.PlaceVoxel(p, d, false, t, 1, r, now);
  };
  // Without animation everything happens within this call, including the end of the build when
  // this was the last voxel.
  if (!animateEachPlacedVoxel) {
    finish(position, def, tint, texRotation, redrawNow);
    UpdateNextGhost();
    if (building && queue && queueIndex >= static_cast<int>(queue->size())) CompleteBuildFlow();
    return;
  }
  if (placingAnimBusy) return;
  EnsurePlaceProxy();
  placingAnimBusy = true;
  Transform* t = placeProxyGO->transform();
  t->set_position(SnapToVoxelCenter(position));
  t->set_localScale({0, 0, 0});
  placeProxyGO->SetActive(true);
  // One cube is reused for every voxel, so a leftover tween must go before a new one scales it.
  if (placeProxyTween) placeProxyTween->Kill();
  placeProxyTween = TweenScale(t, placeAnimEndScale, placeAnimDuration);
  // The tween can outlive the builder. The callback therefore tests this reference before calling
  // finish, which uses the captured this pointer.
  Ref<VP1_ModelDefinitionBitByBitBuilder> self = this;
  placeProxyTween->SetEase(placeAnimEase)->OnComplete([self, finish, position, def, tint, texRotation, redrawNow] {
    if (!self) return;
    VP1_ModelDefinitionBitByBitBuilder* b = self.get();
    finish(position, def, tint, texRotation, redrawNow);
    if (b->placeProxyGO) b->placeProxyGO->SetActive(false);
    // Cleared only after the voxel is placed and the proxy hidden; Co_FinishAfterLastBit waits for
    // this flag.
    b->placingAnimBusy = false;
    b->UpdateNextGhost();
    // The queue is tested because a cancel during the animation drops it, and then there is
    // nothing to complete.
    if (b->building && b->queue && b->queueIndex >= static_cast<int>(b->queue->size())) b->CompleteBuildFlow();
  });
}

void VP1_ModelDefinitionBitByBitBuilder::EnsurePlaceProxy() {
  if (placeProxyGO) return;
  GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
  cube->set_name("[VP1] PlaceProxyReusable");
  cube->transform()->set_localScale({0, 0, 0});
  // The collider is removed so the growing cube can't push the player or get hit by physics rays.
  if (auto* col = cube->GetComponent<BoxCollider>()) Object::Destroy(col);
  if (Shader* edge = Shader::Find("Voxel/Edge Highlight")) {
    placeProxyMat = Material::Create(edge);
    ApplyGhostShaderParams(placeProxyMat.get(), placeAnimColor, placeAnimEdgeWidth, placeAnimRenderQueue);
  } else {
    placeProxyMat = Material::Create(Shader::Find("Unlit/Color"));
    placeProxyMat->set_color({placeAnimColor.r, placeAnimColor.g, placeAnimColor.b, 0.35f});
  }
  cube->GetComponent<MeshRenderer>()->set_sharedMaterial(placeProxyMat);
  cube->SetActive(false);
  placeProxyGO = cube;
}

void VP1_ModelDefinitionBitByBitBuilder::PlaceAllRemainingBitsInTime(float maxTime) {
  if (queue && !queue->empty()) {
    // The time is shared over the whole queue, not over what is left: 100 voxels in 5 seconds wait
    // 0.05 each, so starting with 50 already placed takes about half the time.
    StartCoroutine(Co_PlaceAllInTime(maxTime / static_cast<float>(queue->size())));
  } else {
    building = false;
  }
}

Routine VP1_ModelDefinitionBitByBitBuilder::Co_PlaceAllInTime(float timePerVoxel) {
  int total = static_cast<int>(queue->size());
  // Remembered so that a cancel can be noticed after a wait, even if a new queue exists by then.
  const int build = cancelCount;
  while (queueIndex < total) {
    // A cancel drops the queue; the routine ends where it stands, even when
    // a new build has begun during its wait.
    if (build != cancelCount || !queue || queueIndex >= static_cast<int>(queue->size())) co_return;
    const StepBit step = (*queue)[static_cast<size_t>(queueIndex++)];
    Vector3d pos = buildOriginCenter + step.localOffset;
    // Occupied cells are passed over without a wait when replacing is off, so they take no time
    // from the build.
    if (replaceIfOccupied || !env->world.IsVoxelAt(pos, false, false)) {
      env->world.PlaceVoxel(pos, VoxelOrDefault(step.voxelDef), false, step.tint, 1, step.texRotation, true);
      co_await WaitForSeconds(timePerVoxel);
      // The queue, the world or the build itself may have gone during the wait, so all three are
      // checked before the loop touches them again.
      if (build != cancelCount || !queue || !env) co_return;
    }
  }
  // Taps, the last grow animation or a second place all may have ended this
  // build meanwhile; a build completes once.
  if (completionTriggered) co_return;
  completionTriggered = true;
  FinishBuildAndHidePreview();
  SpawnCompletionMarker();
  if (debugLogs) Debug::Log("[VP1] Placed ALL in time.");
  RaisePanel(true, Panels::Complete);
}

Routine VP1_ModelDefinitionBitByBitBuilder::Co_FinishAfterLastBit() {
  while (placingAnimBusy) co_await NextFrame();
  // A cancel (or a new build) while the last voxel grew: that build never completed.
  if (!completionTriggered || !queue) co_return;
  // This hides the preview but keeps the queue, which SpawnCompletionMarker needs next.
  FinishBuildAndHidePreview();
  SpawnCompletionMarker();
  if (debugLogs) Debug::Log("[VP1] Build complete.");
  SetShown(start, false);
  if (startParent) startParent->SetActive(false);
  SetShown(placeAll, false);
  SetShown(show, true);
  RaisePanel(true, Panels::Complete);
  HidePlaceModelPanel();
}

// Ends the build when the last voxel was placed without animation, or when a timed run took the
// last queue entry while an earlier voxel was still growing. In the second case the timed routine
// sees the flag after its wait and stops.
void VP1_ModelDefinitionBitByBitBuilder::CompleteBuildFlow() {
  if (completionTriggered) return;
  completionTriggered = true;
  FinishBuildAndHidePreview();
  SpawnCompletionMarker();
  RaisePanel(true, Panels::Complete);
  HidePlaceModelPanel();
  SetShown(start, false);
  if (startParent) startParent->SetActive(false);
  SetShown(placeAll, false);
  SetShown(show, true);
}

void VP1_ModelDefinitionBitByBitBuilder::FinishBuildAndHidePreview() {
  building = false;
  SetNextGhost(false);
  HidePreview();
}

// Drops the queue and the preview but leaves voxels already placed in the world. Raising
// cancelCount stops a waiting timed run, and clearing completionTriggered stops a pending
// Co_FinishAfterLastBit.
void VP1_ModelDefinitionBitByBitBuilder::CancelBuild() {
  ++cancelCount;
  completionTriggered = false;
  building = false;
  queue.reset();
  queueIndex = 0;
  usedCells.reset();
  SetHighlight(false);
  SetNextGhost(false);
  ClearOverlapOverlay();
  HidePreview();
  if (debugLogs) Debug::Log("[VP1] Cancelled.");
}

// The same button has three uses: the first press shows a missing preview and stops there, the
// next starts the build, and later presses place one more voxel each.
void VP1_ModelDefinitionBitByBitBuilder::UI_StartPlacing() {
  if (!env || !cam || !model || placingAnimBusy) return;
  if (!previewShown) {
    previewValid = false;
    previewShown = true;
    blueprintDirty = true;
    UpdatePreview();
    return;
  }
  if (!building) {
    // The preview is rendered once more so the build starts from the current position and
    // rotation. If no valid spot is found, the buttons stay as they are.
    blueprintDirty = true;
    startingBuild_ = true;
    UpdatePreview();
    startingBuild_ = false;
    if (!previewValid) return;
    BeginBuildFromPreview();
  }
  PlaceNextBit();
  SetShown(show, false);
  SetShown(cancel, true);
  SetMoveControls(false);
  SetShown(placeAll, true);
  if (playerControls) playerControls->SetActive(true);
  HandleCamZoom(false);
}

void VP1_ModelDefinitionBitByBitBuilder::UI_PlaceAll() {
  if (!env || !cam || !model) return;
  // Unlike UI_StartPlacing, a single press is enough: the preview is marked as shown and the build
  // starts in the same call.
  previewShown = true;
  if (placingAnimBusy) return;
  if (!building) {
    blueprintDirty = true;
    startingBuild_ = true;
    UpdatePreview();
    startingBuild_ = false;
    if (!previewValid) return;
    BeginBuildFromPreview();
  }
  PlaceAllRemainingBitsInTime(5);
  SetShown(show, false);
  SetShown(cancel, true);
  SetMoveControls(false);
  SetShown(placeAll, false);
  if (playerControls) playerControls->SetActive(true);
  HandleCamZoom(false);
  RaisePanel(true, Panels::Gameplay);
  HidePlaceModelPanel();
}

// Also serves to leave the preview before a build has begun, so it restores the buttons, player
// controls and camera zoom whatever the state was.
void VP1_ModelDefinitionBitByBitBuilder::UI_CancelPlacing() {
  CancelBuild();
  SetShown(show, true);
  SetShown(start, false);
  if (startParent) startParent->SetActive(false);
  SetShown(cancel, false);
  SetMoveControls(false);
  if (playerControls) playerControls->SetActive(true);
  HandleCamZoom(false);
}
