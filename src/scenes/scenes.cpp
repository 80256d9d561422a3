#include "scenes/scenes.h"

namespace vb {
namespace {
SceneSettings g_settings;
}

const SceneSettings& CurrentSceneSettings() { return g_settings; }

void RegisterScenes(Engine& engine, const SceneSettings& settings) {
  g_settings = settings;
  engine.AddScene(0, "Boot", [](Engine&) {});
}

}  // namespace vb
