// gameplay_fixture.h: the real gameplay scene, headless, on a fresh store.
//
//   TEST_F(GameplaySceneTest, Something) {
//     ASSERT_TRUE(Click("/Canvas/Gameplay/build"));
//     EXPECT_TRUE(Shown("/Canvas/BuildModel"));
//     Step(10);
//   }
//
// The store is the in-memory one, emptied first (StoreInt sets keys before
// the scene is made when a test needs them: call it in SetUpStore). The
// remote switches go back to their defaults after each test.
#pragma once

#include <string>

#include "build/BuildPanelManager.h"
#include "engine_fixture.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/ui.h"
#include "scenes/gameplay_scene.h"
#include "shell/EventManager.h"
#include "shell/MainManager.h"
#include "analytics/ZorbRemoteConfig.h"

class GameplaySceneTest : public EngineTest {
 protected:
  void SetUp() override {
    vb::Debug::SetFilter(vb::LogLevel::Info);
    vb::PlayerPrefs::DeleteAll();
    engine.screenWidth = 1280;
    engine.screenHeight = 720;
    SetUpStore();
    vb::SceneSettings s;
    s.assetDir = VB_ASSET_DIR;
    s.headless = true;
    vb::BuildGameplayScene(engine, s);
    Step(2);
  }
  void TearDown() override {
    EventManager::HandlePanel.Clear();
    EventManager::ShowPopup.Clear();
    vb::PlayerPrefs::DeleteAll();
    ZorbRemoteConfig::Inter_Build_clk = false;
    ZorbRemoteConfig::Inter_Build_Pnl_cls = false;
    ZorbRemoteConfig::Inter_House_Cmplt = false;
    ZorbRemoteConfig::gameplay_timer_ad = 60;
    engine.set_timeScale(1);
  }
  // Keys the scene must find when it is made.
  virtual void SetUpStore() {}

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step();
  }
  vb::GameObject* At(const std::string& path) const { return engine.FindByPath(path); }
  template <class T>
  T* Get(const std::string& path) const {
    vb::GameObject* go = At(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // A tap on the control: false when it is missing, hidden or not interactable.
  bool Click(const std::string& path) {
    auto* b = Get<vb::Button>(path);
    bool clicked = b && b->Click();
    engine.Step();
    return clicked;
  }
  bool Shown(const std::string& path) const {
    vb::GameObject* go = At(path);
    return go && go->activeInHierarchy();
  }
  std::string TextOf(const std::string& path) const {
    auto* t = Get<vb::Text>(path);
    return t ? t->text : "<no text at " + path + ">";
  }
  MainManager* hub() const { return MainManager::instance.get(); }
  BuildPanelManager* catalogue() const { return Get<BuildPanelManager>("/Canvas/BuildModel"); }
  VP1_ModelDefinitionBitByBitBuilder* builder() const { return hub()->modelPlacer.get(); }
  static std::string Entry(const std::string& shape) { return "/Canvas/BuildModel/modelButtons/" + shape; }

  vb::LogCapture log;
};
