#include "shell/levelmanag.h"

#include "platform/voxel/voxel_environment.h"

void levelmanag::MainMenu() { async = vb::SceneManager::LoadSceneAsync(0); }

bool levelmanag::SaveProgress() {
  auto* env = vb::FindObjectOfType<vb::VoxelEnvironment>();
  return env && env->SaveWorld();
}

void levelmanag::DeleteProgress() {
  if (auto* env = vb::FindObjectOfType<vb::VoxelEnvironment>()) env->DeleteSavedWorld();
}
