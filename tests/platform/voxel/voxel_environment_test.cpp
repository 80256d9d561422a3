#include "platform/voxel/voxel_environment.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine_fixture.h"
#include "platform/engine/log.h"

using namespace vb;
namespace fs = std::filesystem;

namespace {
class VoxelEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vb-env-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "world.vxw").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string path;
};
}  // namespace

TEST_F(VoxelEnvironmentTest, WorldIsSavedOnQuitAndOnPauseAndLoadedNextRun) {
  {
    ManualClock clock;
    Engine engine(&clock);
    auto* env = GameObject::Create("env")->AddComponent<VoxelEnvironment>();
    env->savePath = path;
    env->world.PlaceVoxel({3.5, 4.5, 5.5}, env->stock.stone, false, Color::White(), 1, 2, true);
    engine.SetPaused(true);
    EXPECT_TRUE(fs::exists(path));
    engine.SetPaused(false);
    env->world.PlaceVoxel({-1.5, 0.5, 0.5}, nullptr, false, Color::Red(), 1, 0, true);
    engine.Shutdown();
  }
  ManualClock clock;
  Engine engine(&clock);
  auto* env = GameObject::Create("env")->AddComponent<VoxelEnvironment>();
  env->savePath = path;
  ASSERT_TRUE(env->LoadWorld());
  EXPECT_TRUE(env->world.IsVoxelAt({3.5, 4.5, 5.5}));
  EXPECT_EQ(env->world.GetVoxel({3.5, 4.5, 5.5}).rotation, 2);
  EXPECT_TRUE(env->world.IsVoxelAt({-1.5, 0.5, 0.5}));
  env->DeleteSavedWorld();
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(VoxelEnvironmentTest, CorruptSaveStartsFreshAndKeepsTheOldFileAside) {
  std::ofstream(path, std::ios::binary) << "not a world at all";
  ManualClock clock;
  Engine engine(&clock);
  auto* env = GameObject::Create("env")->AddComponent<VoxelEnvironment>();
  env->savePath = path;
  LogCapture log;
  EXPECT_FALSE(env->LoadWorld());
  EXPECT_EQ(env->world.ChunkCount(), 0u);
  EXPECT_FALSE(log.Lines().empty());
  bool keptAside = false;
  for (auto& e : fs::directory_iterator(dir)) keptAside |= e.path().filename().string().find(".corrupt") != std::string::npos;
  EXPECT_TRUE(keptAside);
}

TEST_F(VoxelEnvironmentTest, RedrawNowIsMeshedBeforeTheFrameRenders) {
  ManualClock clock;
  Engine engine(&clock);
  auto* env = GameObject::Create("env")->AddComponent<VoxelEnvironment>();
  engine.Step();
  int renderedSeen = -1;
  engine.AddSystem(FramePhase::Render, [&] { renderedSeen = static_cast<int>(env->world.DirtyChunkCount()); });
  env->world.PlaceVoxel({0.5, 0.5, 0.5}, nullptr, false, Color::White(), 1, 0, true);
  engine.Step();
  EXPECT_EQ(renderedSeen, 0);
  EXPECT_EQ(env->remeshedLastFrame, 1);
}
