/*
 * Schedules one scene load; sceneName is read when the delay ends, not when it starts.
 */
#include "shell/LoadSceneManager.h"

void LoadSceneManager::Start() {
  Invoke("LoadScene", delay, [this] { vb::SceneManager::LoadScene(sceneName); });
}
