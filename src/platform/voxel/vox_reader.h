// vox_reader.h: MagicaVoxel .vox files into buildable models.
//
//   std::string error;
//   auto model = vb::LoadVoxFile(VB_ASSET_DIR "/models/House.vox", &error);
//   if (!model) vb::Debug::LogError(error);   // "...: truncated XYZI chunk at byte 52 ..."
//
//   auto m = vb::ReadVox(bytes, &error);      // same from memory; name stays empty
//
// Reads versions 150 and 200: the MAIN chunk and its children SIZE, XYZI and
// RGBA. Only the first model of a file is taken (PACK and later SIZE/XYZI
// pairs are ignored); every other chunk (scene graph, materials, layers, notes,
// ...) is skipped by its sizes. Without an RGBA chunk the format's default
// palette applies.
//
// .vox is z-up, models are y-up: model (x, y, z) = vox (x, z, y), so
// sizeX = vox x, sizeY = vox z, sizeZ = vox y. Bits keep the file's order and
// carry the palette colour of their index with the default voxel
// (voxelDefinition = nullptr); offsets are 0. Duplicate cells are kept.
//
// A malformed file gives no model and an error that says what is wrong and at
// which byte; nothing is allocated beyond what the file really holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/voxel/voxel_model.h"

namespace vb {

inline constexpr size_t kMaxVoxFileBytes = size_t{64} << 20;  // 64 MiB
inline constexpr int kMaxVoxAxis = 256;
// Far beyond anything buildable by hand; keeps a hostile file's bit list small.
inline constexpr uint32_t kMaxVoxVoxels = uint32_t{1} << 20;

// The colours of a file without an RGBA chunk, indexed by colour index
// (entry 0 is the unused "empty" index).
const std::array<Color32, 256>& DefaultVoxPalette();

std::optional<ModelDefinition> ReadVox(const std::vector<uint8_t>& bytes, std::string* error);

// Reads the file and names the model after the file's stem ("House.vox" -> "House").
// Errors start with the path.
std::optional<ModelDefinition> LoadVoxFile(const std::string& path, std::string* error);

}  // namespace vb
