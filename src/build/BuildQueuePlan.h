// BuildQueuePlan.h: the model builder's queue, computed from a model's bits
// and the build settings alone.
//
//   BuildQueueSettings s = ...;               // sizes, offsets, turn, flags
//   BuildQueuePlan plan;
//   PlanBuildQueue(model.bits, s, plan);      // steps in build order
//
// Cells are relative to the build origin, so a plan does not depend on where
// the blueprint stands: it can be made while the blueprint is shown, on any
// thread, and taken as the queue when the build starts. It reads only the
// bits it is given and thread-local scratch.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/voxel/voxel_model.h"

struct StepBit {
  vb::Vector3d localOffset;
  const vb::VoxelDefinition* voxelDef = nullptr;
  vb::Color tint;
  int texRotation = 0;
  vb::Vector3Int targetCell;
};

struct BuildQueueSettings {
  int sx = 1, sy = 1, sz = 1;  // resolved sizes, at least 1
  int ox = 0, oy = 0, oz = 0;  // model offsets
  int rotation = 0;            // 0, 90, 180 or 270
  bool skipEmptyBits = true;
  bool trackDuplicates = true;
  float brightness = 1;
  bool operator==(const BuildQueueSettings&) const = default;
};

struct BuildQueuePlan {
  std::vector<StepBit> steps;  // in build order, capacity the bit count
  // Distinct target cells in build order; only with duplicate tracking.
  std::optional<std::vector<vb::Vector3Int>> usedCells;
  // Bits whose cell an earlier bit took, in the model's order, with that cell.
  std::vector<std::pair<uint32_t, vb::Vector3Int>> duplicates;
};

void PlanBuildQueue(const std::vector<vb::ModelBit>& bits, const BuildQueueSettings& s, BuildQueuePlan& out);

// The target cell of one bit by plain division and the turn.
vb::Vector3Int PlainTargetCell(int voxelIndex, const BuildQueueSettings& s);

bool SameBits(const std::vector<vb::ModelBit>& a, const std::vector<vb::ModelBit>& b);
