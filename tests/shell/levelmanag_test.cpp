/*
 * Drives levelmanag beside a real VoxelEnvironment whose save file lies in the test's own folder:
 * saving, deleting and leaving for scene 0. SetUp registers two scenes and loads scene 2, whose
 * builder fills env and lm for the tests to use. Scene changes and destruction are checked after
 * further steps, since neither is relied on to finish inside the call that asks for it.
 */
#include "shell/levelmanag.h"

#include <filesystem>

#include "platform/voxel/voxel_environment.h"
#include "prefs_engine_fixture.h"

using namespace vb;
namespace fs = std::filesystem;

namespace {

class LevelManagTest : public PrefsEngineTest {
 protected:
  void SetUp() override {
    PrefsEngineTest::SetUp();
    engine.AddScene(0, "Loader", [](Engine&) { GameObject::Create("Loader"); });
    engine.AddScene(2, "Gameplay", [this](Engine&) {
      env = GameObject::Create("VoxelEnvironment")->AddComponent<VoxelEnvironment>();
      env->savePath = (dir / "world.vxw").string();
      lm = GameObject::Create("levelmanag")->AddComponent<levelmanag>();
    });
    // The order matters: the load is requested, then applied, which runs the builder and sets env
    // and lm, and the Step gives the new components their first frame.
    ASSERT_TRUE(engine.LoadScene(2));
    engine.ApplyPendingSceneLoad();
    engine.Step();
  }
  std::string path() const { return (dir / "world.vxw").string(); }
  VoxelEnvironment* env = nullptr;
  levelmanag* lm = nullptr;
};

TEST_F(LevelManagTest, SaveWritesTheWorldAndDeleteRemovesItForGood) {
  env->world.PlaceVoxel({0.5, 0.5, 0.5}, env->stock.stone, false, Color::White(), 1, 0, true);
  ASSERT_TRUE(lm->SaveProgress());
  ASSERT_TRUE(fs::exists(path()));
  lm->DeleteProgress();
  EXPECT_FALSE(fs::exists(path()));
  engine.Step();
  engine.SetPaused(true);
  engine.SetPaused(false);
  engine.Shutdown();
  EXPECT_FALSE(fs::exists(path())) << "pause and quit must not bring the deleted world back";
}

TEST_F(LevelManagTest, MainMenuLoadsTheFirstScene) {
  lm->ShowAd();  // does nothing
  lm->MainMenu();
  StepUntil([&] { return engine.activeSceneIndex() == 0; }, 60);
  EXPECT_TRUE(engine.FindByName("Loader"));
}

// The world stopped (a selection screen, a prompt) when the player leaves: the title's loader waits in game time.
TEST_F(LevelManagTest, MainMenuFromAStoppedWorldStartsTimeAgain) {
  engine.set_timeScale(0);
  lm->MainMenu();
  EXPECT_EQ(engine.timeScale(), 1.0f);
  StepUntil([&] { return engine.activeSceneIndex() == 0; }, 60);
  EXPECT_TRUE(engine.FindByName("Loader"));
}

TEST_F(LevelManagTest, WithoutAWorldTheActionsDoNothing) {
  // From here env points at a destroyed component, so the rest of the test goes through lm only.
  Object::Destroy(env->gameObject());
  engine.Step();
  EXPECT_FALSE(lm->SaveProgress());
  lm->DeleteProgress();
  EXPECT_FALSE(fs::exists(path()));
}

}  // namespace
