// LoadSceneManager.h: the first scene's loader: waits its delay of game
// time, then opens the scene named sceneName.
//
//   auto* l = go->AddComponent<LoadSceneManager>();   // 3 s, then "MainMenu"
#pragma once

#include <string>

#include "platform/engine/engine.h"

class LoadSceneManager : public vb::MonoBehaviour {
 public:
  float delay = 3;
  std::string sceneName = "MainMenu";

  void Start() override;
};
