// voxel_environment.h: the voxel world as a scene component.
//
//   auto* env = go->AddComponent<vb::VoxelEnvironment>();
//   env->world.PlaceVoxel(...);
//   env->savePath = dataDir + "/world.vxw";   // loaded on Awake, saved on pause and quit
//
// It remeshes the world once per frame before anything is drawn, so "redraw
// now" changes are visible in the frame that made them; other changes are
// meshed on worker threads and shown a frame later. The renderer finds
// it with FindObjectOfType.
#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/voxel/voxel_world.h"

namespace vb {

class VoxelEnvironment : public MonoBehaviour {
 public:
  VoxelWorld world;
  StockVoxels stock = world.AddStockDefinitions();
  // Empty: nothing is loaded or saved.
  std::string savePath;
  // How many chunks without redraw now are meshed per frame.
  int remeshBudget = 64;
  // Mesh on the shared worker pool (voxel_mesh_workers.h); false meshes on the main thread.
  bool meshOnWorkers = true;
  int remeshedLastFrame = 0;

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Loads the save; gives false when there was none or it was unusable (then the world is empty).
  bool LoadWorld();
  bool SaveWorld();
  void DeleteSavedWorld();

 private:
  int system_ = 0;
};

}  // namespace vb
