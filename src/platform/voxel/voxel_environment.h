// voxel_environment.h: the voxel world as a scene component.
//
//   auto* env = go->AddComponent<vb::VoxelEnvironment>();
//   env->world.PlaceVoxel(...);
//   env->savePath = dataDir + "/world.vxw";
//   if (!env->LoadWorld()) ...make a fresh world...;   // saved on pause and quit
//
// A save that cannot be read (permissions, a bad disk) is never saved over:
// that session goes to "<savePath>.fresh" (or ".fresh-N", a name not taken
// yet; when none is free it is not saved), and the next start tries the
// player's file again. A corrupt save is
// moved aside by the world (voxel_world.h) and the path is used as usual.
//
// It remeshes the world once per frame before anything is drawn, so "redraw
// now" changes are visible in the frame that made them. The renderer finds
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
  int remeshedLastFrame = 0;

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Loads the save; gives false when there was none or it was unusable (then the world is empty).
  bool LoadWorld();
  bool SaveWorld();
  void DeleteSavedWorld();
  // Where SaveWorld writes: savePath, or the file beside it after a read
  // error (empty, and nothing is saved, when no name beside it was free).
  const std::string& savingTo() const { return readFailed_ ? savingTo_ : savePath; }

 private:
  int system_ = 0;
  bool readFailed_ = false;
  std::string savingTo_;
};

}  // namespace vb
