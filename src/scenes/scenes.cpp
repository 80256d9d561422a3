/*
 * Registers the three scene builders and keeps a copy of the settings, which each builder reads
 * when its scene is built, so the caller's object need not outlive RegisterScenes.
 */
#include "scenes/scenes.h"

#include "scenes/gameplay_scene.h"
#include "scenes/menu_scene.h"

namespace vb {
namespace {
SceneSettings g_settings;
}  // namespace

const SceneSettings& CurrentSceneSettings() { return g_settings; }

void RegisterScenes(Engine& engine, const SceneSettings& settings) {
  g_settings = settings;
  engine.AddScene(0, "Splash", [](Engine& e) { BuildSplashScene(e, g_settings); });
  engine.AddScene(1, "MainMenu", [](Engine& e) { BuildMenuScene(e, g_settings); });
  engine.AddScene(2, "Gameplay", [](Engine& e) { BuildGameplayScene(e, g_settings); });
}

}  // namespace vb
