// vox_writer.h: writes MagicaVoxel .vox files (version 150: MAIN, SIZE, XYZI, RGBA).
//
//   vb::VoxModelData d;                   // vox axes: z is up
//   d.sizeX = 4; d.sizeY = 4; d.sizeZ = 8;
//   d.palette[1] = {200, 40, 40};         // colour index 1
//   d.voxels.push_back({0, 0, 0, 1});
//   std::vector<uint8_t> bytes = vb::WriteVox(d);
//
//   std::string error;                    // or straight from a y-up model:
//   auto bytes2 = vb::WriteVox(model, &error);   // empty on failure
//   vb::SaveVoxFile("out/House.vox", bytes2, &error);
//
// WriteVox(VoxModelData) writes exactly what it is given, unchecked, so tests
// can make broken files from it; ReadVox (vox_reader.h) does the checking.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/voxel/voxel_model.h"

namespace vb {

struct VoxVoxel {
  uint8_t x = 0, y = 0, z = 0;  // vox axes: z is up
  uint8_t colorIndex = 1;       // 1..255; 0 means empty
};

struct VoxModelData {
  int32_t sizeX = 0, sizeY = 0, sizeZ = 0;  // vox axes: z is up
  std::vector<VoxVoxel> voxels;
  std::array<Color32, 256> palette{};  // palette[i] is colour index i; [0] is unused
  bool writePalette = true;            // off: no RGBA chunk, readers fall back to the default palette
};

std::vector<uint8_t> WriteVox(const VoxModelData& data);

// A y-up model in vox form: vox (x, y, z) = model (x, z, y), bits in order,
// empty bits left out, one palette entry per distinct colour in order of first
// use. Fails on an axis outside 1..256, a voxel index outside the grid or more
// than 255 distinct colours.
std::optional<VoxModelData> VoxFromModel(const ModelDefinition& model, std::string* error);

// VoxFromModel then WriteVox; empty on failure.
std::vector<uint8_t> WriteVox(const ModelDefinition& model, std::string* error);

bool SaveVoxFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace vb
