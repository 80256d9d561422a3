#include "platform/voxel/voxel_environment.h"

#include "platform/engine/log.h"
#include "platform/voxel/voxel_mesh_workers.h"

namespace vb {

void VoxelEnvironment::Awake() {
  system_ = Engine::Current()->AddSystem(FramePhase::Render, [this] {
    world.SetMeshWorkers(meshOnWorkers ? &MeshWorkers::Shared() : nullptr);
    remeshedLastFrame = world.RemeshDirty(remeshBudget);
  });
}

void VoxelEnvironment::OnDestroy() {
  if (system_) Engine::Current()->RemoveSystem(system_);
  system_ = 0;
}

void VoxelEnvironment::OnApplicationPause(bool paused) {
  if (paused) SaveWorld();
}

void VoxelEnvironment::OnApplicationQuit() { SaveWorld(); }

bool VoxelEnvironment::LoadWorld() {
  if (savePath.empty()) return false;
  std::string error;
  WorldLoadResult r = world.Load(savePath, &error);
  if (r != WorldLoadResult::Loaded && r != WorldLoadResult::Missing) Debug::LogWarning("World not loaded: " + error);
  stock = world.AddStockDefinitions();
  return r == WorldLoadResult::Loaded;
}

bool VoxelEnvironment::SaveWorld() {
  if (savePath.empty()) return false;
  std::string error;
  if (!world.SaveToFile(savePath, &error)) {
    Debug::LogError("World not saved: " + error);
    return false;
  }
  return true;
}

void VoxelEnvironment::DeleteSavedWorld() {
  if (!savePath.empty()) VoxelWorld::DeleteSavedFile(savePath);
}

}  // namespace vb
