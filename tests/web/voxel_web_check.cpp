// The world in the browser's file system, under node: the mesh workers give
// the quads meshing on the caller gives (on Web Workers in the pthread build,
// on the caller in the other), and a world saved to the in-memory file system
// the IndexedDB folder is made of loads back whole past a torn temp file.
// sources: src/platform/voxel/voxel_world.cpp src/platform/voxel/voxel_world_file.cpp src/platform/voxel/voxel_chunk.cpp src/platform/voxel/voxel_mesher.cpp src/platform/voxel/voxel_mesh_workers.cpp src/platform/voxel/voxel_terrain.cpp src/platform/voxel/voxel_raycast.cpp src/platform/storage/persistent_data_web.cpp src/platform/engine/log.cpp
// flags: -lidbfs.js
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "../platform/voxel/same_mesh.h"
#include "platform/voxel/voxel_mesh_workers.h"
#include "platform/voxel/voxel_terrain.h"
#include "platform/voxel/voxel_world.h"
#include "web_check.h"

namespace {

using namespace vb;

bool SameMeshes(const VoxelWorld& a, const VoxelWorld& b) {
  if (a.ChunkCount() != b.ChunkCount()) return false;
  bool same = true;
  a.ForEachChunk([&](const VoxelChunk& c) {
    const VoxelChunk* other = b.FindChunk(c.Coord());
    same = same && other && SameMesh(c.Mesh(), other->Mesh());
  });
  return same;
}

void WorkersGiveTheSameQuads() {
#ifdef __EMSCRIPTEN_PTHREADS__
  CHECK(MeshWorkers::Available());
  CHECK(MeshWorkers::Shared().ThreadCount() >= 1);
#else
  CHECK(!MeshWorkers::Available());
  CHECK_EQ(MeshWorkers::Shared().ThreadCount(), 0);
#endif
  VoxelWorld here, pooled;
  pooled.SetMeshWorkers(&MeshWorkers::Shared());
  GenerateTerrain(here, 96, 48, 96, 7);
  GenerateTerrain(pooled, 96, 48, 96, 7);
  here.RemeshDirty();
  pooled.RemeshDirty();
  pooled.FinishMeshing();
  CHECK(SameMeshes(here, pooled));
  for (int i = 0; i < 40; ++i) {
    const Vector3Int cell{(i * 37) % 96, 20 + i % 9, (i * 53) % 96};
    here.SetVoxel(cell, here.DefaultVoxel(), {255, 255, 255, 255}, 0, i % 5 == 0);
    pooled.SetVoxel(cell, pooled.DefaultVoxel(), {255, 255, 255, 255}, 0, i % 5 == 0);
    here.RemeshDirty();
    pooled.RemeshDirty();
  }
  pooled.FinishMeshing();
  CHECK(SameMeshes(here, pooled));
}

void SaveSurvivesATornTemp() {
  ::mkdir("/data", 0755);
  const std::string path = "/data/world.vxw";
  VoxelWorld saved;
  GenerateTerrain(saved, 64, 32, 64, 3);
  saved.SetVoxel({5, 30, 5}, saved.DefaultVoxel(), {10, 20, 30, 255}, 0, false);
  std::string error;
  CHECK(saved.SaveToFile(path, &error));
  CHECK_EQ(error, std::string());
  std::ofstream(path + ".tmp", std::ios::binary) << "VXW half a save";
  VoxelWorld loaded;
  CHECK(loaded.Load(path, &error) == WorldLoadResult::Loaded);
  CHECK(loaded.IsVoxelAt({5.5, 30.5, 5.5}));
  saved.RemeshDirty();
  loaded.RemeshDirty();
  CHECK_EQ(saved.ChunkCount(), loaded.ChunkCount());
  size_t savedQuads = 0, loadedQuads = 0;
  saved.ForEachChunk([&](const VoxelChunk& c) { savedQuads += c.Mesh().QuadCount(); });
  loaded.ForEachChunk([&](const VoxelChunk& c) { loadedQuads += c.Mesh().QuadCount(); });
  if (savedQuads != loadedQuads) std::printf("quads %zu %zu chunks %zu %zu\n", savedQuads, loadedQuads, saved.ChunkCount(), loaded.ChunkCount());
  CHECK(savedQuads > 0 && savedQuads == loadedQuads);
  // The next save goes over the torn temp.
  CHECK(loaded.SaveToFile(path, &error));
  VoxelWorld again;
  CHECK(again.Load(path, &error) == WorldLoadResult::Loaded);
  CHECK(VoxelWorld::DeleteSavedFile(path));
  const WorldLoadResult r = again.Load(path, &error);
  if (r != WorldLoadResult::Missing) std::printf("after delete: %d %s\n", int(r), error.c_str());
  CHECK(r == WorldLoadResult::Missing);
}

}  // namespace

int main() {
  WorkersGiveTheSameQuads();
  SaveSurvivesATornTemp();
  WebCheckDone();
}
