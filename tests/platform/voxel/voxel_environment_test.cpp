/*
 * Runs a VoxelEnvironment inside an Engine and checks what it leaves on disk: saves on pause, quit
 * and request, a corrupt save set aside, and an unreadable one kept while the session goes to
 * another file or nowhere. These tests set savePath before they load or save, and reload through a
 * later engine or a bare VoxelWorld, so nothing carries over in memory. The last test checks
 * instead that an urgent edit is meshed before the Render phase.
 */
#include "platform/voxel/voxel_environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine_fixture.h"
#include "platform/engine/log.h"

using namespace vb;
namespace fs = std::filesystem;

namespace {
// Gives a test its own folder, named from the process id and test name so that tests running at
// once don't share files. SetUp clears it first, since an earlier process with the same id may
// have left one.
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
    // Placed after the pause has saved, so finding it in the next run proves that Shutdown saves
    // too. The negative x also puts a chunk below the origin into the file.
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
  // The temporary stream closes at the end of this statement, so the bytes are on disk before
  // LoadWorld reads them.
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

namespace {
// A file that can't be opened gives an empty string, so a comparison means something only once the
// contents are known not to be empty.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads of `path` fail the way a bad disk or a missing permission fails them
// (root reads through chmod 000), while the guard lives.
struct FailingReads {
  explicit FailingReads(const std::string& path) {
    // The lambda keeps its own copy of path because it outlives the constructor call. Other paths
    // answer ENOENT, so a good file can't be loaded through this reader either.
    VoxelWorld::SetFileReader([path](const std::string& p, std::string*) { return p == path ? EIO : ENOENT; });
  }
  ~FailingReads() { VoxelWorld::SetFileReader(nullptr); }
};

// A run that finds the save unreadable, plays a little, pauses and quits.
void PlayOnAnUnreadableSave(const std::string& path, const std::string& reason, LogCapture& log) {
  ManualClock clock;
  Engine engine(&clock);
  auto* env = GameObject::Create("env")->AddComponent<VoxelEnvironment>();
  env->savePath = path;
  EXPECT_FALSE(env->LoadWorld());
  EXPECT_EQ(env->world.ChunkCount(), 0u);
  bool logged = false;
  for (const std::string& t : log.Texts()) logged |= t.find(": " + reason + ";") != std::string::npos;
  EXPECT_TRUE(logged) << "the reason is logged";
  env->world.PlaceVoxel({7.5, 1.5, 7.5}, env->stock.wood, false, Color::White(), 1, 0, true);
  // Pause and quit must write to the same file. If quit picked a new name, the first run would use
  // up ".fresh-1" and the second could not get it.
  engine.SetPaused(true);
  engine.SetPaused(false);
  engine.Shutdown();
}
}  // namespace

TEST_F(VoxelEnvironmentTest, UnreadableSaveIsNeverSavedOverAndTheSessionIsSavedBeside) {
  {
    ManualClock clock;
    Engine engine(&clock);
    auto* env = GameObject::Create("env")->AddComponent<VoxelEnvironment>();
    env->savePath = path;
    env->world.PlaceVoxel({1.5, 1.5, 1.5}, env->stock.stone, false, Color::White(), 1, 0, true);
    ASSERT_TRUE(env->SaveWorld());
  }
  // Read after the engine is gone, so that anything written during its teardown is part of the
  // reference.
  const std::string players = ReadAll(path);
  ASSERT_FALSE(players.empty());

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    LogCapture log;
    {
      // The guard must end with this block, because the Load below has to read the file beside the
      // save for real.
      FailingReads failing(path);
      PlayOnAnUnreadableSave(path, "Input/output error", log);
    }
    EXPECT_EQ(ReadAll(path), players) << "the player's save is kept byte for byte";
    const std::string beside = path + (run == 0 ? ".fresh" : ".fresh-1");
    EXPECT_TRUE(log.Contains("World save \"" + path + "\" could not be read; it is left as it is and this session is saved to \"" +
                             beside + "\""))
        << "one clear line";
    VoxelWorld saved;
    ASSERT_EQ(saved.Load(beside, nullptr), WorldLoadResult::Loaded) << "an earlier session's file is not replaced";
    EXPECT_TRUE(saved.HasVoxel({7, 1, 7}));
  }

  // Readable again: the player's world comes back.
  ManualClock clock;
  Engine engine(&clock);
  auto* env = GameObject::Create("env")->AddComponent<VoxelEnvironment>();
  env->savePath = path;
  ASSERT_TRUE(env->LoadWorld());
  EXPECT_TRUE(env->world.IsVoxelAt({1.5, 1.5, 1.5}));
}

TEST_F(VoxelEnvironmentTest, UnreadableSaveWithNoRoomBesideItIsNotSavedAtAll) {
  // A plain file where a folder is needed makes creating anything below it fail, even for root.
  std::ofstream(dir / "file") << "not a folder";
  const std::string inside = (dir / "file" / "world.vxw").string();  // nothing beside it can be made or looked at
  FailingReads failing(inside);
  ManualClock clock;
  Engine engine(&clock);
  auto* env = GameObject::Create("env")->AddComponent<VoxelEnvironment>();
  env->savePath = inside;
  LogCapture log;
  EXPECT_FALSE(env->LoadWorld());
  EXPECT_TRUE(log.Contains("World save \"" + inside + "\" could not be read; it is left as it is and this session is not saved"));
  EXPECT_EQ(env->savingTo(), "");
  EXPECT_FALSE(env->SaveWorld());
  EXPECT_TRUE(log.Contains("World not saved: \"" + inside + "\" could not be read and is left alone"));
}

TEST_F(VoxelEnvironmentTest, SaveWithoutReadPermissionIsKept) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads through chmod 000; the injected reader covers this";
  std::ofstream(path, std::ios::binary) << "whatever the player had";
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  LogCapture log;
  PlayOnAnUnreadableSave(path, "Permission denied", log);
  ::chmod(path.c_str(), 0644);
  EXPECT_EQ(ReadAll(path), "whatever the player had");
  EXPECT_TRUE(fs::exists(path + ".fresh"));
}

TEST_F(VoxelEnvironmentTest, RedrawNowIsMeshedBeforeTheFrameRenders) {
  ManualClock clock;
  Engine engine(&clock);
  auto* env = GameObject::Create("env")->AddComponent<VoxelEnvironment>();
  engine.Step();
  // No chunk count is -1, so the check below also fails if the Render system did not run.
  int renderedSeen = -1;
  engine.AddSystem(FramePhase::Render, [&] { renderedSeen = static_cast<int>(env->world.DirtyChunkCount()); });
  env->world.PlaceVoxel({0.5, 0.5, 0.5}, nullptr, false, Color::White(), 1, 0, true);
  engine.Step();
  EXPECT_EQ(renderedSeen, 0);
  // Cell (0, 0, 0) touches three chunk borders, but no neighbour exists to be remeshed with it, so
  // the count is 1.
  EXPECT_EQ(env->remeshedLastFrame, 1);
}
