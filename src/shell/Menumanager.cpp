#include "shell/Menumanager.h"

void Menumanager::LoadScene(int sceneNUM) { StartCoroutine(Loading(sceneNUM)); }

vb::Routine Menumanager::Loading(int sceneNum) {
  if (loadingScreen) loadingScreen->SetActive(true);
  async = vb::SceneManager::LoadSceneAsync(sceneNum);
  if (!async) co_return;
  async->allowSceneActivation = false;
  while (!async->isDone) {
    if (loadingSlider) loadingSlider->set_value(async->progress / 0.9f);
    // A held load stops at 0.9; a float that lands a hair above still counts.
    if (async->progress >= 0.9f) {
      if (loadingSlider) loadingSlider->set_value(1);
      async->allowSceneActivation = true;
    }
    co_await vb::NextFrame();
  }
}
