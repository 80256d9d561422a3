// levelmanag.h: world save and scene actions for controls to bind.
//
//   auto* lm = go->AddComponent<levelmanag>();
//   saveBtn->onClick.AddListener([lm] { lm->SaveProgress(); });
//   deleteBtn->onClick.AddListener([lm] { lm->DeleteProgress(); });
//   menuBtn->onClick.AddListener([lm] { lm->MainMenu(); });      // loads build index 0
//
// The world is the scene's VoxelEnvironment, found when an action runs;
// without one the save and delete do nothing. After a delete the world is
// saved again only once it changes (see voxel_environment.h).
#pragma once

#include <memory>

#include "platform/engine/engine.h"

class levelmanag : public vb::MonoBehaviour {
 public:
  void MainMenu();
  void ShowAd() {}
  // true when the world was written.
  bool SaveProgress();
  void DeleteProgress();

 private:
  std::shared_ptr<vb::AsyncOperation> async;
};
