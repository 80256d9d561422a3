#include "shell/levelmanag.h"

#include "platform/voxel/voxel_environment.h"

void levelmanag::MainMenu() {
  // Left from a screen that stopped the world, the menu would wait for ever on its game-time loader.
  vb::Time::set_timeScale(1);
  async = vb::SceneManager::LoadSceneAsync(0);
}

bool levelmanag::SaveProgress() {
  auto* env = vb::FindObjectOfType<vb::VoxelEnvironment>();
  return env && env->SaveWorld();
}

void levelmanag::DeleteProgress() {
  if (auto* env = vb::FindObjectOfType<vb::VoxelEnvironment>()) env->DeleteSavedWorld();
}
