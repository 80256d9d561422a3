// Scenes built as the game builds them, on a fresh in-memory store, driven through their controls.
#pragma once

#include <cmath>
#include <string>

#include "analytics/ZorbRemoteConfig.h"
#include "engine_fixture.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/ui.h"
#include "scenes/scenes.h"
#include "shell/EventManager.h"

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    store.OpenInMemory();
    vb::PlayerPrefs::Use(&store);
    vb::SceneSettings s;
    s.assetDir = VB_ASSET_DIR;
    s.headless = true;
    vb::RegisterScenes(engine, s);
  }
  void TearDown() override {
    ZorbRemoteConfig::Inter_Play_btn = false;
    ZorbRemoteConfig::Inter_Char_Select_screen = false;
    EventManager::HandlePanel.Clear();
    vb::PlayerPrefs::Use(nullptr);
  }
  // Loads a scene as the game's start does and runs its first frame.
  void Load(int index) {
    ASSERT_TRUE(engine.LoadScene(index));
    engine.ApplyPendingSceneLoad();
    engine.Step();
  }
  void Wait(double seconds) {
    int frames = static_cast<int>(std::ceil(seconds * 60 - 1e-6));
    for (int i = 0; i < frames; ++i) engine.Step();
  }
  vb::GameObject* At(const std::string& path) { return engine.FindByPath(path); }
  bool Shown(const std::string& path) {
    vb::GameObject* g = At(path);
    return g && g->activeInHierarchy();
  }
  template <class T>
  T* Get(const std::string& path) {
    vb::GameObject* g = At(path);
    return g ? g->GetComponent<T>() : nullptr;
  }
  // What a tap does, and the frame it takes (a screen it opens starts in it);
  // fails the test when the control is missing, hidden or disabled.
  void Click(const std::string& path) {
    auto* b = Get<vb::Button>(path);
    ASSERT_NE(b, nullptr) << path;
    EXPECT_TRUE(b->Click()) << path << " did not take the click";
    engine.Step();
  }
  std::string TextOf(const std::string& path) {
    auto* t = Get<vb::Text>(path);
    return t ? t->text : "<no text at " + path + ">";
  }
  vb::SettingsStore store;
};
