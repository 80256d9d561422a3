/*
 * Turns a model into the bytes of a version 150 .vox file and stores bytes on disk. VoxFromModel
 * validates the grid, changes the axes to z-up and gathers distinct colours into a palette.
 * WriteVox then lays out MAIN with SIZE, XYZI and, if asked for, RGBA, and SaveVoxFile writes the
 * finished bytes.
 */
#include "platform/voxel/vox_writer.h"

#include <fstream>
#include <unordered_map>

namespace vb {

namespace {

// Low byte first: 150 becomes 96 00 00 00 in hex.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Both sizes leave out the 12 bytes of the header itself.
void PutChunkHeader(std::vector<uint8_t>& out, const char* id, uint32_t content, uint32_t children) {
  out.insert(out.end(), id, id + 4);
  Put32(out, content);
  Put32(out, children);
}

}  // namespace

// Writes d as given, without checking sizes, coordinates or colour indices.
std::vector<uint8_t> WriteVox(const VoxModelData& d) {
  // Each sum is a 12-byte header plus content. All are needed up front, because MAIN states the
  // size of its children before they follow.
  const uint32_t sizeChunk = 12 + 12;
  const uint32_t xyziChunk = 12 + 4 + 4 * static_cast<uint32_t>(d.voxels.size());
  const uint32_t rgbaChunk = d.writePalette ? 12 + 1024 : 0;

  std::vector<uint8_t> out;
  out.reserve(20 + sizeChunk + xyziChunk + rgbaChunk);
  out.insert(out.end(), {'V', 'O', 'X', ' '});
  Put32(out, 150);
  PutChunkHeader(out, "MAIN", 0, sizeChunk + xyziChunk + rgbaChunk);

  PutChunkHeader(out, "SIZE", 12, 0);
  Put32(out, static_cast<uint32_t>(d.sizeX));
  Put32(out, static_cast<uint32_t>(d.sizeY));
  Put32(out, static_cast<uint32_t>(d.sizeZ));

  PutChunkHeader(out, "XYZI", xyziChunk - 12, 0);
  Put32(out, static_cast<uint32_t>(d.voxels.size()));
  for (const VoxVoxel& v : d.voxels) out.insert(out.end(), {v.x, v.y, v.z, v.colorIndex});

  if (d.writePalette) {
    PutChunkHeader(out, "RGBA", 1024, 0);
    // Entry i of the chunk is colour index i + 1; the last entry has no index.
    for (int i = 0; i < 256; ++i) {
      // Entry 0 takes palette[1], and entry 255 wraps round to palette[0].
      const Color32& c = d.palette[(i + 1) & 0xff];
      out.insert(out.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return out;
}

std::optional<VoxModelData> VoxFromModel(const ModelDefinition& m, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<VoxModelData> {
    if (error) *error = why;
    return std::nullopt;
  };
  auto axisOk = [](int v) { return v >= 1 && v <= 256; };
  if (!axisOk(m.sizeX) || !axisOk(m.sizeY) || !axisOk(m.sizeZ))
    return fail("model size " + std::to_string(m.sizeX) + " x " + std::to_string(m.sizeY) + " x " +
                std::to_string(m.sizeZ) + " out of range (1..256 per axis)");
  VoxModelData d;
  d.sizeX = m.sizeX;
  d.sizeY = m.sizeZ;
  d.sizeZ = m.sizeY;
  const int64_t cells = int64_t(m.sizeX) * m.sizeY * m.sizeZ;
  std::unordered_map<uint32_t, uint8_t> index;  // packed colour -> colour index
  d.voxels.reserve(m.bits.size());
  for (size_t i = 0; i < m.bits.size(); ++i) {
    const ModelBit& b = m.bits[i];
    if (b.isEmpty) continue;
    if (b.voxelIndex < 0 || b.voxelIndex >= cells)
      return fail("bit " + std::to_string(i) + ": voxel index " + std::to_string(b.voxelIndex) +
                  " outside the model grid");
    // Undoes x + z * sizeX + y * sizeX * sizeZ: with sizeX 4 and sizeZ 3, index 45 gives x = 1, z
    // = 11 % 3 = 2, y = 45 / 12 = 3.
    const int x = b.voxelIndex % m.sizeX;
    const int z = (b.voxelIndex / m.sizeX) % m.sizeZ;
    const int y = b.voxelIndex / (m.sizeX * m.sizeZ);
    // The first colour gets index 1, as 0 means empty. A 256th would wrap to 0, but the size check
    // below refuses it before it is used.
    auto [it, added] = index.try_emplace(b.color.Packed(), static_cast<uint8_t>(index.size() + 1));
    if (added) {
      if (index.size() > 255) return fail("more than 255 distinct colours");
      d.palette[it->second] = b.color;
    }
    d.voxels.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(z), static_cast<uint8_t>(y),
                        it->second});
  }
  return d;
}

// An empty result means failure, since a written file has at least its headers.
std::vector<uint8_t> WriteVox(const ModelDefinition& model, std::string* error) {
  auto d = VoxFromModel(model, error);
  if (!d) return {};
  return WriteVox(*d);
}

bool SaveVoxFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error still shows in the test below.
  if (out) out.close();
  if (!out) {
    if (error) *error = path + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace vb
