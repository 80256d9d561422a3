#include "platform/voxel/voxel_environment.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/engine/log.h"
#include "platform/voxel/voxel_mesh_workers.h"

namespace vb {

void VoxelEnvironment::Awake() {
  system_ = Engine::Current()->AddSystem(FramePhase::Render, [this] {
    // Every changed write leaves its chunk dirty until this remesh, so look before it.
    if (deleted_ && !saveDeleted()) deleted_ = false;
    world.SetMeshWorkers(meshOnWorkers && MeshWorkers::Available() ? &MeshWorkers::Shared() : nullptr);
    remeshedLastFrame = world.RemeshDirty(remeshBudget);
  });
}

void VoxelEnvironment::OnDestroy() {
  if (system_) Engine::Current()->RemoveSystem(system_);
  system_ = 0;
}

void VoxelEnvironment::OnApplicationPause(bool paused) {
  if (paused) AutoSave();
}

void VoxelEnvironment::OnApplicationQuit() { AutoSave(); }

void VoxelEnvironment::AutoSave() {
  if (saveDeleted()) return;
  SaveWorld();
}

namespace {
// Empty when none is free (or the folder cannot even be looked at).
std::string FreeNameBeside(const std::string& path) {
  for (int n = 0; n < 10000; ++n) {
    std::string name = path + (n == 0 ? ".fresh" : ".fresh-" + std::to_string(n));
    struct stat st;
    if (::lstat(name.c_str(), &st) == 0) continue;
    if (errno == ENOENT) return name;
    break;
  }
  return {};
}
}  // namespace

bool VoxelEnvironment::LoadWorld() {
  savingTo_.clear();
  readFailed_ = false;
  if (savePath.empty()) return false;
  std::string error;
  WorldLoadResult r = world.Load(savePath, &error);
  if (r == WorldLoadResult::ReadError) {
    // It may read fine next time; saving the fresh world over it would lose it for good.
    readFailed_ = true;
    savingTo_ = FreeNameBeside(savePath);
    Debug::LogWarning("World save \"" + savePath + "\" could not be read; it is left as it is and this session " +
                      (savingTo_.empty() ? std::string("is not saved") : "is saved to \"" + savingTo_ + "\""));
  } else if (r != WorldLoadResult::Loaded && r != WorldLoadResult::Missing) {
    Debug::LogWarning("World not loaded: " + error);
  }
  if (r == WorldLoadResult::Loaded) Debug::Log("World loaded from \"" + savePath + "\"");
  stock = world.AddStockDefinitions();
  return r == WorldLoadResult::Loaded;
}

bool VoxelEnvironment::SaveWorld() {
  if (savePath.empty()) return false;
  if (savingTo().empty()) {
    Debug::LogError("World not saved: \"" + savePath + "\" could not be read and is left alone");
    return false;
  }
  std::string error;
  if (!world.SaveToFile(savingTo(), &error)) {
    Debug::LogError("World not saved: " + error);
    return false;
  }
  deleted_ = false;
  return true;
}

void VoxelEnvironment::DeleteSavedWorld() {
  if (savePath.empty()) return;
  VoxelWorld::DeleteSavedFile(savePath);
  // Mesh what is pending now, so that any later change shows as a dirty chunk.
  world.RemeshDirty();
  chunkSetAtDelete_ = world.ChunkSetVersion();
  deleted_ = true;
}

bool VoxelEnvironment::saveDeleted() const {
  return deleted_ && world.DirtyChunkCount() == 0 && world.ChunkSetVersion() == chunkSetAtDelete_;
}

}  // namespace vb
