// scenes.h: the build list, each scene assembled in code.
//
//   vb::SceneSettings s;  s.modelPath = "...";
//   vb::RegisterScenes(engine, s);
//   vb::SceneManager::LoadScene(0);
//
// What each scene sets (references, settings, content) lives in its own
// file beside this one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/engine.h"

namespace vb {

struct SceneSettings {
  std::string assetDir;   // assets/ (models, sounds, fonts)
  std::string modelPath;  // the builder's model; empty = the House shape
  uint32_t seed = 1;
  bool headless = true;
  // The world's save, loaded at start and written on pause and quit; empty:
  // a world made fresh each run and never saved.
  std::string worldPath;
};

void RegisterScenes(Engine& engine, const SceneSettings& settings);
const SceneSettings& CurrentSceneSettings();

}  // namespace vb
