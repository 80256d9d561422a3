// voxel_model.h: voxel definitions and voxel model definitions.
//
// A VoxelDefinition is a kind of voxel (grass, stone, the default voxel).
// A ModelDefinition is a buildable model: its grid size, an offset of its
// cells relative to a build origin, and its bits in the model's own order.
// A bit's voxelIndex is the linear index of its cell in the model grid in
// XZY order: index = x + z * sizeX + y * sizeX * sizeZ (y is up).
// Models come from .vox files (vox_reader.h) or are made in code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace vb {

struct VoxelDefinition {
  uint16_t id = 0;          // index in the world's definition table; 0 = empty
  std::string name;
  Color colour = Color::White();
  int texture = 0;          // procedural texture pattern, see the renderer
  bool opaque = true;       // hides the faces of neighbours
  bool hasContent = true;   // counts as a voxel for reads and ray casts
};

struct ModelBit {
  int voxelIndex = 0;
  const VoxelDefinition* voxelDefinition = nullptr;  // none = the default voxel
  bool isEmpty = false;
  Color32 color{255, 255, 255, 255};
  float rotation = 0;  // degrees
};

struct ModelDefinition {
  std::string name;
  int sizeX = 0, sizeY = 0, sizeZ = 0;
  int offsetX = 0, offsetY = 0, offsetZ = 0;
  std::vector<ModelBit> bits;
};

}  // namespace vb
