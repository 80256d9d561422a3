#include "scenes/scenes.h"

#include "scenes/gameplay_scene.h"

namespace vb {
namespace {
SceneSettings g_settings;

// Until the menus exist, the first scenes go straight on to the gameplay scene.
class GoToGameplay : public MonoBehaviour {
 public:
  void Start() override { SceneManager::LoadScene(2); }
};
}  // namespace

const SceneSettings& CurrentSceneSettings() { return g_settings; }

void RegisterScenes(Engine& engine, const SceneSettings& settings) {
  g_settings = settings;
  engine.AddScene(0, "Splash", [](Engine&) { GameObject::Create("Loader")->AddComponent<GoToGameplay>(); });
  engine.AddScene(1, "MainMenu", [](Engine&) { GameObject::Create("Loader")->AddComponent<GoToGameplay>(); });
  engine.AddScene(2, "Gameplay", [](Engine& e) { BuildGameplayScene(e, g_settings); });
}

}  // namespace vb
