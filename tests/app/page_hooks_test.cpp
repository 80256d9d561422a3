// The page's hooks answer what a script's dump prints, so a browser test can tap where the game says.
#include "app/page_hooks.h"

#include <gtest/gtest.h>

#include <string>

#include "app/script.h"
#include "engine_fixture.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/settings_store.h"
#include "scenes/scenes.h"

using namespace vb;

namespace {

class PageHooksTest : public EngineTest {
 protected:
  void SetUp() override {
    engine.screenWidth = 412 * 2;
    engine.screenHeight = 915 * 2;
    store.OpenInMemory();
    PlayerPrefs::Use(&store);
    SceneSettings s;
    s.assetDir = VB_ASSET_DIR;
    s.headless = true;
    RegisterScenes(engine, s);
  }
  void TearDown() override { PlayerPrefs::Use(nullptr); }
  SettingsStore store;
};

TEST_F(PageHooksTest, DumpIsTheScriptsDumpAndStatusTheFrameAndScreen) {
  ASSERT_TRUE(engine.LoadScene(1));
  engine.ApplyPendingSceneLoad();
  // The first run's privacy notice, laid out on a phone's portrait screen.
  StepUntil([&] { return std::string(vb_dump()).find("UI /Canvas/privacy/agree Button") != std::string::npos; }, 600);

  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseScript("at 0 dump\n", events, error)) << error;
  ScriptPlayer script(std::move(events));
  std::string printed;
  script.SetOutput([&](const std::string& line) { printed += line + "\n"; });
  while (!script.finished()) {
    script.BeforeFrame(engine);
    engine.Step();
  }
  EXPECT_EQ(std::string(vb_dump()), printed);

  EXPECT_EQ(std::string(vb_status()), "FRAME " + std::to_string(engine.frameCount()) + " SCREEN 824 1830");
}

}  // namespace
