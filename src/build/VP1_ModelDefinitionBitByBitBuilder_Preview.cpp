// The blueprint preview, the next-bit ghost and the overlap overlay.
#include "build/VP1_ModelDefinitionBitByBitBuilder.h"
#include "platform/engine/log.h"
#include "platform/voxel/model_highlight.h"
#include "platform/engine/random.h"

using namespace vb;

// Shows where the model will go and what is in its way, and during a build outlines the next
// voxel. A ray finds the origin voxel, then each render settles rotation and pivot, plans the
// queue, places the highlight and marks occupied cells. previewValid means an origin has been
// found, previewShown that the user wants the preview, and blueprintDirty that Update should
// render again. Highlight, ghost and overlap cubes are hidden and reused between renders.
void VP1_ModelDefinitionBitByBitBuilder::UI_ShowPreview() {
  if (!env || !cam || !model || building) return;
  if (player) {
    // A player closer than 15 units to the last pivot is moved 5 further away, so from 10 to 15.
    // Almost no distance gives no direction to move in, so that case is left out.
    Vector3 prev = previewPivotPos.ToFloat();
    Vector3 away = player->transform()->position() - prev;
    // Keep the player out of the new blueprint's way.
    if (away.Magnitude() < 15 && away.Magnitude() >= 0.00001f)
      player->transform()->set_position(player->transform()->position() + away.Normalized() * 5);
  }
  // Must come before the flags are set, because it clears previewShown. With previewValid false,
  // the update below looks for a new origin.
  HidePreviewNow();
  previewValid = false;
  previewShown = true;
  blueprintDirty = true;
  UpdatePreview();

  SetShown(show, false);
  SetShown(start, true);
  if (startParent) startParent->SetActive(true);
  SetShown(cancel, true);
  SetMoveControls(true);
  SetShown(placeAll, true);
  if (playerControls) playerControls->SetActive(false);
  HandleCamZoom(true);
}

void VP1_ModelDefinitionBitByBitBuilder::UpdatePreview() {
  if (!building) SetNextGhost(false);
  Ray ray;
  if (blueprintFollowMouse) {
    ray = cam->ScreenPointToRay(Input::mousePosition());
  } else if (previewValid) {
    RenderBlueprintHighlight();
    return;
  } else {
    ray = cam->ViewportPointToRay({0.5f, 0.5f, 0});
  }
  RaycastHit hit = env->world.Raycast(Vector3d(ray.origin), ray.direction, 1000, 0, false);
  if (hit.hit && (!placeOnTerrainSurface || hit.hasContent)) {
    originVoxelCenter = hit.voxelCenter;
    previewValid = true;
  } else if (!previewValid) {
    SetHighlight(false);
    return;
  }
  RenderBlueprintHighlight();
}

void VP1_ModelDefinitionBitByBitBuilder::RenderBlueprintHighlight() {
  if (!showHighlightPreview) {
    SetHighlight(false);
    return;
  }
  // A setting of 360 stands for a random turn. The upper bound is exclusive, so the result is 0,
  // 90, 180 or 270, drawn again at each render.
  int requested = rotationDegrees == 360 ? Random::Range(0, 4) * 90 : rotationDegrees;
  resolvedRotation = NormalizeRot(requested);
  ComputeFootprintPivot();
  PlanQueueAhead();
  // A new highlight is made only the first time or after HidePreviewNow let go of the old one;
  // otherwise the existing object is moved.
  if (!highlightGO) {
    GameObject* bp = CreateModelHighlight(model, previewPivotPos);
    highlightGO = bp;
    if (debugLogs)
      Debug::Log("Renderers in highlight: " + std::to_string(bp->GetComponentsInChildren<Renderer>(true).size()));
  } else {
    highlightGO->SetActive(true);
    highlightGO->transform()->set_position(previewPivotPos.ToFloat());
  }
  highlightGO->transform()->set_localRotation(Quaternion::AngleAxis(static_cast<float>(resolvedRotation), Vector3::Up()));
  UpdateOverlapOverlay();
}

void VP1_ModelDefinitionBitByBitBuilder::SetHighlight(bool on) {
  if (highlightGO) highlightGO->SetActive(on);
}

// Keeps the highlight object for the next preview, unlike HidePreviewNow, which lets go of it.
void VP1_ModelDefinitionBitByBitBuilder::HidePreview() {
  previewValid = false;
  previewShown = false;
  blueprintDirty = false;
  SetHighlight(false);
  ClearOverlapOverlay();
  SetNextGhost(false);
}

void VP1_ModelDefinitionBitByBitBuilder::HidePreviewNow() {
  if (highlightGO) {
    // Forgotten, not destroyed: the next render asks for a fresh blueprint.
    highlightGO->SetActive(false);
    highlightGO.reset();
  }
  ClearOverlapOverlay();
  SetNextGhost(false);
  previewValid = false;
  previewShown = false;
}

// Hides the visuals only; previewValid and previewShown keep their values.
void VP1_ModelDefinitionBitByBitBuilder::HidePreviewOverlaysForBuild() {
  ClearOverlapOverlay();
  SetHighlight(false);
  SetNextGhost(false);
}

// Moves add up in blueprintOffset and leave the origin voxel alone, so they survive a new aim.
// Ignored during a build.
void VP1_ModelDefinitionBitByBitBuilder::MoveBlueprint(int dx, int dy, int dz) {
  if (building) return;
  blueprintOffset = blueprintOffset + Vector3Int{dx, dy, dz};
  blueprintDirty = true;
  UpdatePreview();
}

// Directions follow fixed axes, not the camera: left is negative x and forward is positive z.
void VP1_ModelDefinitionBitByBitBuilder::UI_BlueprintUp() { MoveBlueprint(0, blueprintMoveStep, 0); }
void VP1_ModelDefinitionBitByBitBuilder::UI_BlueprintDown() { MoveBlueprint(0, -blueprintMoveStep, 0); }
void VP1_ModelDefinitionBitByBitBuilder::UI_BlueprintLeft() { MoveBlueprint(-blueprintMoveStep, 0, 0); }
void VP1_ModelDefinitionBitByBitBuilder::UI_BlueprintRight() { MoveBlueprint(blueprintMoveStep, 0, 0); }
void VP1_ModelDefinitionBitByBitBuilder::UI_BlueprintForward() { MoveBlueprint(0, 0, blueprintMoveStep); }
void VP1_ModelDefinitionBitByBitBuilder::UI_BlueprintBackward() { MoveBlueprint(0, 0, -blueprintMoveStep); }

void VP1_ModelDefinitionBitByBitBuilder::UI_RotateShape() {
  if (rotateOnlyWhenNotBuilding && building) return;
  rotationDegrees = NormalizeRot(rotationDegrees + 90);
  // With refreshing off, the new angle is stored but shows only at the next render.
  if (refreshBlueprintOnRotate) {
    blueprintDirty = true;
    UpdatePreview();
  }
}

void VP1_ModelDefinitionBitByBitBuilder::UpdateNextGhost() {
  if (!showNextBitGhost || !building || !queue || queue->empty()) {
    SetNextGhost(false);
    return;
  }
  size_t i = static_cast<size_t>(std::max(queueIndex, 0));
  if (i >= queue->size()) {
    // When hiding is off, the ghost stays at the last place it was shown.
    if (ghostHideWhenComplete) SetNextGhost(false);
    return;
  }
  Vector3d position;
  for (;;) {
    position = buildOriginCenter + (*queue)[i].localOffset;
    // With replacing off, the ghost looks past occupied cells: at index 4 with entries 4 and 5
    // filled, it shows entry 6. Only the local index moves, so the queue itself doesn't advance.
    if (!replaceIfOccupied && env && env->world.IsVoxelAt(position, false, false)) {
      if (++i >= queue->size()) {
        if (ghostHideWhenComplete) SetNextGhost(false);
        return;
      }
      continue;
    }
    break;
  }
  EnsureNextGhost();
  nextGhostGO->transform()->set_position(SnapToVoxelCenter(position));
  // Applied at each update, so colour or width changes made while running show up.
  ApplyGhostShaderParams(nextGhostMat.get(), ghostEdgeColor, ghostEdgeWidth, ghostRenderQueue);
  nextGhostGO->SetActive(true);
}

void VP1_ModelDefinitionBitByBitBuilder::EnsureNextGhost() {
  if (nextGhostGO) return;
  GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
  cube->set_name("[VP1] NextBitGhost");
  cube->transform()->set_localScale(ghostScale);
  if (auto* col = cube->GetComponent<BoxCollider>()) Object::Destroy(col);
  Shader* edge = Shader::Find("Voxel/Edge Highlight");
  nextGhostMat = Material::Create(edge ? edge : Shader::Find("Unlit/Color"));
  ApplyGhostShaderParams(nextGhostMat.get(), ghostEdgeColor, ghostEdgeWidth, ghostRenderQueue);
  cube->GetComponent<MeshRenderer>()->set_sharedMaterial(nextGhostMat);
  cube->SetActive(false);
  nextGhostGO = cube;
}

void VP1_ModelDefinitionBitByBitBuilder::SetNextGhost(bool on) {
  if (nextGhostGO) nextGhostGO->SetActive(on);
}

// Shaders differ in how they name these properties, so both spellings are tried and a missing one
// is left unset. The Unlit/Color fallback, for one, has no width.
void VP1_ModelDefinitionBitByBitBuilder::ApplyGhostShaderParams(Material* material, Color colour, float width,
                                                                int renderQueue) {
  if (!material) return;
  material->renderQueue = renderQueue;
  if (material->HasProperty("_Color"))
    material->SetColor("_Color", colour);
  else if (material->HasProperty("Color"))
    material->SetColor("Color", colour);
  if (material->HasProperty("_Width"))
    material->SetFloat("_Width", width);
  else if (material->HasProperty("Width"))
    material->SetFloat("Width", width);
}

void VP1_ModelDefinitionBitByBitBuilder::UpdateOverlapOverlay() {
  if (!showOverlapOverlay || !previewValid || building || !model || !env) {
    ClearOverlapOverlay();
    return;
  }
  // Besides hiding old cubes, this resets overlapUsed, so the pool is handed out from its first
  // cube again.
  ClearOverlapOverlay();
  int sx, sy, sz;
  GetResolvedModelSizes(sx, sy, sz);
  Vector3 base = SnapToVoxelCenter(previewPivotPos);
  if (overlapFillMat) {
    overlapFillMat->set_color(overlapFillColor);
    overlapFillMat->renderQueue = overlapFillRenderQueue;
  }
  if (overlapEdgeMat)
    ApplyGhostShaderParams(overlapEdgeMat.get(), overlapEdgeColor, overlapEdgeWidth, overlapEdgeRenderQueue);
  // A build start clears the overlay in the same frame: nobody would see it.
  if (startingBuild_) return;
  for (const ModelBit& bit : model->bits) {
    if (skipEmptyBits && bit.isEmpty) continue;
    Vector3Int cell = TargetCellOf(bit, sx, sz);
    Vector3 position = base + Vector3(static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.z));
    // Only cells that already hold a voxel get a cube, so an unobstructed model shows no overlay.
    if (!env->world.IsVoxelAt(Vector3d(position), false, false)) continue;
    GameObject* cube = GetOverlapCube();
    cube->transform()->set_position(SnapToVoxelCenter(Vector3d(position)));
    cube->transform()->set_localScale(ghostScale);
  }
}

// Cubes are switched off, not destroyed. After 12 overlaps followed by 5, the pool still holds 12
// cubes and 7 stay idle.
void VP1_ModelDefinitionBitByBitBuilder::ClearOverlapOverlay() {
  for (int i = 0; i < overlapUsed && i < static_cast<int>(overlapPool.size()); ++i)
    if (overlapPool[static_cast<size_t>(i)]) overlapPool[static_cast<size_t>(i)]->SetActive(false);
  overlapUsed = 0;
}

GameObject* VP1_ModelDefinitionBitByBitBuilder::GetOverlapCube() {
  EnsureOverlapMaterial();
  auto make = [this] {
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
    cube->set_name("[VP1] OverlapVoxel");
    if (auto* col = cube->GetComponent<BoxCollider>()) Object::Destroy(col);
    auto* r = cube->GetComponent<MeshRenderer>();
    // The two materials draw the cube twice, once filled and once as edges. All cubes share them,
    // so one colour change reaches the whole overlay.
    r->sharedMaterials = {overlapFillMat, overlapEdgeMat};
    r->shadowCastingMode = ShadowCastingMode::Off;
    r->receiveShadows = false;
    cube->transform()->set_localScale(ghostScale);
    cube->SetActive(false);
    return cube;
  };
  // overlapUsed never exceeds the pool size, so growing by one is enough. The slot reference is
  // taken afterwards because growing the vector could invalidate it.
  if (overlapUsed == static_cast<int>(overlapPool.size())) overlapPool.push_back(make());
  // A pooled cube destroyed from outside is made again in its place.
  auto& slot = overlapPool[static_cast<size_t>(overlapUsed++)];
  if (!slot) slot = make();
  GameObject* cube = slot.get();
  cube->SetActive(true);
  return cube;
}

void VP1_ModelDefinitionBitByBitBuilder::EnsureOverlapMaterial() {
  // If either material is missing, both are made again.
  if (overlapFillMat && overlapEdgeMat) return;
  Shader* unlit = Shader::Find("Unlit/Color");
  overlapFillMat = Material::Create(unlit ? unlit : Shader::Find("Sprites/Default"));
  overlapFillMat->set_color(overlapFillColor);
  overlapFillMat->renderQueue = overlapFillRenderQueue;
  Shader* edge = Shader::Find("Voxel/Edge Highlight");
  overlapEdgeMat = Material::Create(edge ? edge : unlit);
  ApplyGhostShaderParams(overlapEdgeMat.get(), overlapEdgeColor, overlapEdgeWidth, overlapEdgeRenderQueue);
}
