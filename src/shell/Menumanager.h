// Menumanager.h: a loading screen with a progress bar over an asynchronous
// scene load whose activation is held back until the bar is full.
//
//   m->loadingScreen = screen;  m->loadingSlider = slider;
//   m->LoadScene(2);
#pragma once

#include <memory>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class Menumanager : public vb::MonoBehaviour {
 public:
  vb::Ref<vb::GameObject> loadingScreen;
  vb::Ref<vb::Slider> loadingSlider;

  void LoadScene(int sceneNUM);
  // The running load, for anything else that shows its progress; nullptr before.
  const std::shared_ptr<vb::AsyncOperation>& operation() const { return async; }

 private:
  vb::Routine Loading(int sceneNum);
  std::shared_ptr<vb::AsyncOperation> async;
};
