// The model, the grid arithmetic and the build queue.
#include "build/VP1_ModelDefinitionBitByBitBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/log.h"

using namespace vb;


int VP1_ModelDefinitionBitByBitBuilder::ResolveSize(SizeOption opt, int modelValue) {
  // Apart from UseModel, an option's enum value is the size itself: Size16 gives 16.
  return opt == SizeOption::UseModel ? modelValue : static_cast<int>(opt);
}

void VP1_ModelDefinitionBitByBitBuilder::GetResolvedModelSizes(int& sx, int& sy, int& sz) const {
  sx = ResolveSize(sizeX, model ? model->sizeX : 1);
  sy = ResolveSize(sizeY, model ? model->sizeY : 1);
  sz = ResolveSize(sizeZ, model ? model->sizeZ : 1);
  // Decoding divides by these.
  sx = std::max(sx, 1);
  sy = std::max(sy, 1);
  sz = std::max(sz, 1);
}

int VP1_ModelDefinitionBitByBitBuilder::NormalizeRot(int deg) {
  int d = deg % 360;
  if (d < 0) d += 360;
  // Adding 45 before cutting to a multiple of 90 rounds to the nearest quarter turn: -100 becomes
  // 260, then 305, then 270. The last modulo folds 360 back to 0, as for 320.
  int n = d + 45;
  return (n - n % 90) % 360;
}

void VP1_ModelDefinitionBitByBitBuilder::Rotate90Grid(int rotDeg, int& x, int& z) {
  int r = NormalizeRot(rotDeg);
  // Both inputs are copied first, since x is overwritten before z is computed. At 90 degrees (2,
  // 1) becomes (1, -2).
  int ox = x, oz = z;
  if (r == 90) {
    x = oz;
    z = -ox;
  } else if (r == 180) {
    x = -ox;
    z = -oz;
  } else if (r == 270) {
    x = -oz;
    z = ox;
  }
}

Color VP1_ModelDefinitionBitByBitBuilder::MultiplyBrightness(Color32 c, float b) {
  auto ch = [b](uint8_t v) { return std::clamp(v / 255.0f * b, 0.0f, 1.0f); };
  // Brightness leaves alpha alone; the colour channels are clamped, so a factor above 1 saturates.
  return {ch(c.r), ch(c.g), ch(c.b), c.a / 255.0f};
}

Vector3 VP1_ModelDefinitionBitByBitBuilder::SnapToVoxelCenter(Vector3d p) {
  Vector3 f = p.ToFloat();
  // Floor rounds down for negatives too, so -0.2 snaps to -0.5 and 1.0 to 1.5.
  return {std::floor(f.x) + 0.5f, std::floor(f.y) + 0.5f, std::floor(f.z) + 0.5f};
}

int VP1_ModelDefinitionBitByBitBuilder::TextureRotationOf(float degrees) {
  // Only exact quarter turns match; other angles, 360 included, give 0.
  if (degrees == 90.0f) return 1;
  if (degrees == 180.0f) return 2;
  if (degrees == 270.0f) return 3;
  return 0;
}

// Needs a model and sizes of at least 1. Indices run along x, then z, then y: with sx = sz = 4,
// index 22 is layer 1, row 1, column 2, which without offsets or rotation is cell (0, 1, -1).
Vector3Int VP1_ModelDefinitionBitByBitBuilder::TargetCellOf(const ModelBit& bit, int sx, int sz) const {
  int layer = sx * sz;
  int dy = bit.voxelIndex / layer;
  int rem = bit.voxelIndex % layer;
  int dz = rem / sx;
  int dx = rem % sx;
  int x = model->offsetX - sx / 2 + dx;
  int z = model->offsetZ - sz / 2 + dz;
  int y = model->offsetY + dy;
  Rotate90Grid(resolvedRotation, x, z);
  return {x, y, z};
}

void VP1_ModelDefinitionBitByBitBuilder::ComputeFootprintPivot() {
  int sx, sy, sz;
  GetResolvedModelSizes(sx, sy, sz);
  int ax = -(sx / 2), az = -(sz / 2);
  Rotate90Grid(resolvedRotation, ax, az);
  // The extent is turned as a vector from the first corner, so it may become negative; the
  // midpoint below does not depend on which corner is lower. Unrotated, a width of 4 spans -2 to
  // 1, with its middle at -0.5.
  int ex = sx - 1, ez = sz - 1;
  Rotate90Grid(resolvedRotation, ex, ez);
  int bx = ax + ex, bz = az + ez;
  previewPivotPos = Vector3d(originVoxelCenter.x + (ax + bx) / 2.0, originVoxelCenter.y - 0.5,
                             originVoxelCenter.z + (az + bz) / 2.0) +
                    Vector3d(blueprintOffset.x, blueprintOffset.y, blueprintOffset.z);
}

void VP1_ModelDefinitionBitByBitBuilder::PrepareBuildOrigin() {
  // The pivot lies on the bottom face, half a voxel below the centre, and snapping lifts it back:
  // with no offset, a centre at y 10.5 gives pivot 10.0 and origin 10.5.
  Vector3 s = SnapToVoxelCenter(previewPivotPos);
  buildOriginCenter = Vector3d(s.x, s.y, s.z);
}

// The result is also the key by which the planner matches a request to a build start, so both must
// get their settings here. A setting changed in between makes Take() return null.
BuildQueueSettings VP1_ModelDefinitionBitByBitBuilder::CurrentQueueSettings() const {
  BuildQueueSettings q;
  GetResolvedModelSizes(q.sx, q.sy, q.sz);
  if (model) {
    q.ox = model->offsetX;
    q.oy = model->offsetY;
    q.oz = model->offsetZ;
  }
  // Normalised because the queue's decoder recognises only the exact values 90, 180 and 270 as
  // turns.
  q.rotation = NormalizeRot(resolvedRotation);
  q.skipEmptyBits = skipEmptyBits;
  q.trackDuplicates = logDuplicateTargets;
  q.brightness = colorBrightness;
  return q;
}

void VP1_ModelDefinitionBitByBitBuilder::PlanQueueAhead() {
  if (!planQueueAhead || !model) return;
  // The copy is reused while model, data pointer and size stay the same, which also lets Request()
  // spot repeats. Edits in place pass unnoticed here; Take() catches them by comparing the bits.
  if (!planBits_ || planModel_ != model || planData_ != model->bits.data() || planSize_ != model->bits.size()) {
    planBits_ = std::make_shared<const std::vector<ModelBit>>(model->bits);
    planModel_ = model;
    planData_ = model->bits.data();
    planSize_ = model->bits.size();
  }
  planner_.Request(planBits_, CurrentQueueSettings());
}

void VP1_ModelDefinitionBitByBitBuilder::BeginBuildFromPreview() {
  completionTriggered = false;
  building = true;
  HidePreviewOverlaysForBuild();
  PrepareBuildOrigin();
  // Without a model the build runs on an empty list of bits and ends up with an empty queue.
  static const ModelDefinition kEmpty;
  const ModelDefinition& m = model ? *model : kEmpty;
  const BuildQueueSettings settings = CurrentQueueSettings();

  // The plan made while the blueprint was shown, or one made now: the same.
  std::unique_ptr<BuildQueuePlan> plan = planQueueAhead ? planner_.Take(m.bits, settings) : nullptr;
  if (plan) {
    // The old queue must be given away before it is overwritten below, or its storage would be
    // freed on this thread.
    if (queue) planner_.Recycle(std::move(*queue));
  } else {
    plan = std::make_unique<BuildQueuePlan>();
    // The last queue's storage serves again.
    if (queue) plan->steps.swap(*queue);
    if (usedCells) plan->usedCells.swap(usedCells);
    PlanBuildQueue(m.bits, settings, *plan);
  }

  // Duplicate bits remain in the queue as steps of their own; this list serves only the count and
  // the warnings, and is empty when logDuplicateTargets is off.
  const int duplicates = static_cast<int>(plan->duplicates.size());
  if (debugLogs)
    for (const auto& [i, cell] : plan->duplicates)
      Debug::LogWarning("[VP1] Duplicate target cell: " + cell.ToString() + " (bit#" + std::to_string(i) +
                        ", voxelIndex=" + std::to_string(m.bits[i].voxelIndex) + ")");
  queue = std::move(plan->steps);
  usedCells = std::move(plan->usedCells);
  queueIndex = 0;
  AutoTuneRefreshEvery();
  if (debugLogs)
    Debug::Log("[VP1] Build started. queued=" + std::to_string(queue->size()) + ", rot=" +
               std::to_string(resolvedRotation) + ", duplicates=" + std::to_string(duplicates) +
               " | sizes sx=" + std::to_string(settings.sx) + " sy=" + std::to_string(settings.sy) +
               " sz=" + std::to_string(settings.sz) + " | mapping=XZY");
  // Called last, so that the new queue and the reset index are in place when the ghost is updated.
  UpdateNextGhost();
}

void VP1_ModelDefinitionBitByBitBuilder::AutoTuneRefreshEvery() {
  int n = queue ? static_cast<int>(queue->size()) : 0;
  // The interval grows with the queue: 199 steps give 8, 200 give 16 and 800 give 32.
  refreshEvery = n < 200 ? 8 : (n < 800 ? 16 : 32);
  if (debugLogs)
    Debug::Log("[VP1] Auto refreshEvery set to " + std::to_string(refreshEvery) + " (queued=" + std::to_string(n) +
               ")");
}
