// Runs the game binary as players and tools do.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/script.h"
#include "process_run.h"
#include "platform/storage/settings_store.h"
#include "platform/voxel/voxel_world.h"

namespace fs = std::filesystem;

namespace {
using RunResult = vbtest::ProcessRun;

// env is NAME=value text put before the program's path with a space between them, as in
// "SDL_VIDEODRIVER=offscreen"; when it is empty the command starts with the program itself. args
// is a single string, so a caller adds its own spaces between options.
RunResult RunBinary(const std::string& args, const std::string& env = "") {
  return vbtest::RunCommand((env.empty() ? "" : env + " ") + vbtest::Program(VB_BINARY) + " " + args);
}

// Game time of the first log line (run with --log-time) that holds `text`; -1 when none.
double TimeOfLine(const std::string& out, const std::string& text) {
  // With --log-time a line reads "LEVEL FRAME TIME text", so the text is found first and the
  // search then walks back to the line's start. For "I 40 2.000 Screenshot written: " this returns
  // 2.0.
  size_t at = out.find(text);
  if (at == std::string::npos) return -1;
  size_t begin = out.rfind('\n', at);
  // No newline before the match means it is on the very first line, which starts at 0; otherwise
  // the line starts one past that newline.
  begin = begin == std::string::npos ? 0 : begin + 1;
  long long frame = 0;
  double time = -1;
  // %*c skips the level letter without counting it, so two conversions mean that both numbers were
  // read. A line logged without --log-time fails here and gives -1, the same answer as a text that
  // is not found.
  if (std::sscanf(out.c_str() + begin, "%*c %lld %lf", &frame, &time) != 2) return -1;
  return time;
}

// Voxels the world holds above the headless ground (y = 0).
size_t VoxelsAboveGround(const vb::VoxelWorld& w) {
  size_t n = 0;
  w.ForEachChunk([&](const vb::VoxelChunk& c) {
    const vb::Vector3Int o = c.Origin();
    for (int cell = 0; cell < vb::kChunkVolume; ++cell) {
      // A cell index packs x in its low five bits, z in the next five and y in the rest. Cell 1125
      // is 1024 + 3 * 32 + 5, so it lies at x 5, y 1, z 3 from the chunk's origin. Swapping the
      // two shifts would turn z into height and spoil the ground test below.
      const vb::Vector3Int p{o.x + (cell & 31), o.y + (cell >> 10), o.z + ((cell >> 5) & 31)};
      if (p.y > 0 && w.HasVoxel(p)) ++n;
    }
  });
  return n;
}

// Warning lines other than the one the ads write on purpose whenever a screen shows its MREC.
std::string UnexpectedWarnings(const std::string& out) {
  // Returns the offending lines themselves, each with its newline, so that comparing the result
  // with "" prints them on failure.
  std::string found;
  size_t begin = 0;
  while (begin < out.size()) {
    size_t end = out.find('\n', begin);
    // The last line may lack a newline; it then ends at the end of the output, and begin moves
    // past the size, which stops the loop.
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(begin, end - begin);
    // The MREC line is compared whole, its trailing space included. That only matches in runs
    // without --log-time, which would put a frame and a time after the "W"; a test that logs times
    // needs another check.
    if (line.rfind("W ", 0) == 0 && line != "W $$Tag: Showing MRec ") found += line + "\n";
    begin = end + 1;
  }
  return found;
}

// Full-screen ads that close by themselves at once, so a session's timing is the player's.
constexpr const char* kQuickAds = R"({"mediation": {"init": {"latency": 0.2},
  "interstitial": {"loads": [{"latency": 0.3}], "shows": [{"events": [["displayed", 0], ["revenue", 0], ["hidden", 0.2]]}]},
  "rewarded": {"loads": [{"latency": 0.3}], "shows": [{"events": [["displayed", 0], ["revenue", 0], ["reward", 0.1], ["hidden", 0.2]]}]},
  "appOpen": {"loads": [{"latency": 0.3}], "shows": [{"events": [["displayed", 0], ["hidden", 0.2]]}]}}})";

fs::path TempDir(const std::string& name) {
  // The process id keeps test processes that run at the same time apart, while name keeps the
  // tests of one process apart, so each test needs its own.
  fs::path d = fs::temp_directory_path() / ("vb-bin-" + std::to_string(getpid()) + "-" + name);
  // A run that stopped before its clean-up may have left a folder of this name; an old store or
  // world in it would change what the next run does.
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}
}  // namespace

TEST(Binary, HeadlessRunCreatesItsStoreInTheDataDir) {
  fs::path d = TempDir("store");
  // TempDir makes only the outer folder, so the program has to create "data" itself before it can
  // put the store there.
  RunResult r = RunBinary("--headless --frames 10 --data-dir " + (d / "data").string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::exists(d / "data" / "settings.db"));
  fs::remove_all(d);
}

TEST(Binary, MalformedScriptLineIsReportedWithItsNumber) {
  fs::path d = TempDir("script");
  // The comment and the valid key line come first on purpose: the bad "jump" is the second command
  // but the third line, so the message must count comment lines too.
  std::ofstream(d / "s.txt") << "# comment\nat 1 key down E\nat 2 jump\n";
  RunResult r = RunBinary("--headless --frames 10 --data-dir " + (d / "data").string() + " --script " +
                    (d / "s.txt").string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("line 3"), std::string::npos) << r.out;
  fs::remove_all(d);
}

TEST(Binary, ScriptThatIsAFolderIsABadOption) {
  fs::path d = TempDir("scriptdir");
  fs::create_directories(d / "scripts");
  RunResult r = RunBinary("--headless --frames 10 --data-dir " + (d / "data").string() + " --script " +
                          (d / "scripts").string());
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("is a folder"), std::string::npos) << r.out;
  // The exit status alone would not show when the refusal came. A missing data folder does, since
  // a normal run creates it.
  EXPECT_FALSE(fs::exists(d / "data")) << "refused before anything starts";
  // A path that does not exist is the other way a script cannot be read, and it ends with the same
  // status as the folder.
  r = RunBinary("--headless --frames 10 --data-dir " + (d / "data").string() + " --script " + (d / "none.txt").string());
  EXPECT_EQ(r.status, 2) << r.out;
  fs::remove_all(d);
}

TEST(Binary, BadOptionsExitTwo) {
  // One case for each kind of mistake: a count that is no number, an unknown log level, an unknown
  // option, and a number that parses but is out of range.
  for (const char* args : {"--frames x", "--log loud", "--bogus", "--dt 0"}) {
    RunResult r = RunBinary(std::string("--headless ") + args);
    EXPECT_EQ(r.status, 2) << args << ": " << r.out;
  }
}

TEST(Binary, ScriptedQuitEndsTheRunEarly) {
  fs::path d = TempDir("quit");
  // No --frames is given, so ending the run is left to the quit line. It comes after a pause and a
  // resume, so the script has to be played on while the game is paused.
  std::ofstream(d / "s.txt") << "at 0.5 pause\nat 0.6 resume\nat 1 quit\n";
  RunResult r = RunBinary("--headless --log-time --data-dir " + (d / "data").string() + " --script " +
                    (d / "s.txt").string());
  EXPECT_EQ(r.status, 0) << r.out;
  fs::remove_all(d);
}

// Steps above the engine's maximum are capped; the script follows the engine's clock, not the requested step.
TEST(Binary, ScriptTimesFollowTheCappedClockOfALargeDt) {
  fs::path d = TempDir("dt");
  // Each key is held for 0.4 s, two of the capped 0.2 s frames. The 0.05 s presses of the other
  // scripts would begin and end within one such frame.
  std::ofstream(d / "s.txt") << "at 2 key down B\nat 2.4 key up B\nat 3 key down E\nat 3.4 key up E\nat 4 quit\n";
  RunResult r = RunBinary("--headless --scene 2 --dt 1 --log all --log-time --data-dir " + (d / "data").string() +
                          " --script " + (d / "s.txt").string());
  EXPECT_EQ(r.status, 0) << r.out;
  size_t at = r.out.find(" [VP1] Build started.");
  ASSERT_NE(at, std::string::npos) << r.out;
  // Adding 1 also covers a match on the first line: rfind then gives npos, and npos + 1 wraps
  // round to 0.
  size_t begin = r.out.rfind('\n', at) + 1;  // "I FRAME TIME [VP1] ..."
  long long frame = 0;
  double time = 0;
  ASSERT_EQ(std::sscanf(r.out.c_str() + begin, "I %lld %lf", &frame, &time), 2) << r.out.substr(begin, 80);
  // The E press at 3 s falls on frame 15, as 15 * 0.2 = 3.0. A script that counted the requested 1
  // s per frame would have pressed it at frame 3, when the engine's clock stood at 0.6.
  EXPECT_EQ(frame, 15) << "0.2 s per frame";
  EXPECT_NEAR(time, 3.0, 1e-3);
  fs::remove_all(d);
}

// --dt in a window steps its game clock too, so frame N of a screenshot shows the same moment on any machine.
TEST(Binary, AWindowGivenDtStepsByIt) {
  fs::path d = TempDir("window-dt");
  RunResult r = RunBinary("--scene 2 --dt 0.05 --frames 40 --log-time --data-dir " + (d / "data").string() +
                              " --screenshot " + (d / "shot.png").string(),
                          "SDL_VIDEODRIVER=offscreen");
  // Removed before the checks because GTEST_SKIP returns from the test at once; the output is
  // already held in r.out.
  fs::remove_all(d);
  // Only status 1 together with this message counts as a machine that cannot open a window. Any
  // other failure goes on to the checks and fails there.
  if (r.status == 1 && r.out.find("no display") != std::string::npos) GTEST_SKIP() << r.out;
  EXPECT_EQ(r.status, 0) << r.out;
  // 40 frames of 0.05 s make exactly 2.000, so this line checks the frame number and the game
  // clock together.
  EXPECT_NE(r.out.find("I 40 2.000 Screenshot written: "), std::string::npos) << r.out;
}

TEST(Script, ParsesEveryKindOfLine) {
  std::vector<vb::ScriptEvent> ev;
  std::string err;
  ASSERT_TRUE(vb::ParseScript("at 2 mouse down right 10 20\n\n at 1.5 key up PageDown # c\n"
                              "at 3 click /Canvas/Gameplay/build\nat 4 pause\nat 5 resume\nat 6 quit\n"
                              "at 7 key down F11\nat 8 key down 7\n",
                              ev, err))
      << err;
  // Eight commands, while the blank line, the leading space and the trailing comment add nothing.
  // This must be an ASSERT, since the lines below index up to 7.
  ASSERT_EQ(ev.size(), 8u);
  // The key line at 1.5 is written after the mouse line at 2, yet it has to come out first; the
  // mouse event moves to index 1.
  EXPECT_EQ(ev[0].key, vb::KeyCode::PageDown) << "sorted by time";
  EXPECT_FALSE(ev[0].down);
  EXPECT_EQ(ev[1].kind, vb::ScriptEvent::Kind::Mouse);
  EXPECT_EQ(ev[1].button, 1);
  EXPECT_EQ(ev[2].path, "/Canvas/Gameplay/build");
  EXPECT_EQ(ev[6].key, vb::KeyCode::F11);
  // A digit names the key on the main row, so "7" becomes Alpha7 and not a number.
  EXPECT_EQ(ev[7].key, vb::KeyCode::Alpha7);
}

TEST(Script, RejectsBrokenLinesNamingTheLine) {
  // Each entry breaks one rule: a time that is no number, a missing "at", an unknown direction, an
  // unknown key, a mouse line without its y, a click path without a leading slash, a word too
  // many, a negative time, and a function key past the known ones.
  const char* bad[] = {"at x key down E",      "key down E",          "at 1 key sideways E",
                       "at 1 key down Banana", "at 1 mouse down left 1", "at 1 click nowhere",
                       "at 1 quit now",        "at -1 quit",          "at 1 key down F13"};
  for (const char* line : bad) {
    std::vector<vb::ScriptEvent> ev;
    std::string err;
    EXPECT_FALSE(vb::ParseScript(std::string("at 0 pause\n") + line + "\n", ev, err)) << line;
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;
  }
}

TEST(Binary, ScriptedBuildPrintsTheBuildersLines) {
  fs::path d = TempDir("build");
  std::ofstream(d / "s.txt") << "at 0.5 key down B\nat 0.6 key up B\n"
                                "at 1 mouse down left 640 360\nat 1.05 mouse up left 640 360\n"
                                "at 1.5 key down E\nat 1.55 key up E\nat 9 quit\n";
  RunResult r = RunBinary("--headless --scene 2 --log all --data-dir " + (d / "data").string() + " --model " VB_ASSET_DIR
                          "/models/Lucky_Block.vox --script " + (d / "s.txt").string());
  EXPECT_EQ(r.status, 0) << r.out;
  // These patterns start with "I [VP1]", with nothing between level and text, so the run must not
  // use --log-time. The number after "queued=" is left open, as it depends on the model.
  EXPECT_NE(r.out.find("I [VP1] Build started. queued="), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(", rot=0, duplicates=0 | sizes sx="), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" | mapping=XZY\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("I [VP1] Placed ALL in time.\n"), std::string::npos) << r.out;
  EXPECT_EQ(UnexpectedWarnings(r.out), "") << r.out;
  fs::remove_all(d);
}

// The world is saved at quit, headless too when a data folder is given, and the next run builds on it.
TEST(Binary, BuiltVoxelsAreSavedAndFoundByTheNextRun) {
  fs::path d = TempDir("world");
  std::ofstream(d / "s.txt") << "at 0.5 key down B\nat 0.6 key up B\nat 1.5 key down E\nat 1.55 key up E\nat 8 quit\n";
  // Both runs use this same string, so they share the data folder and the script; the saved world
  // is the only thing that differs between them.
  const std::string args = "--headless --scene 2 --log all --log-time --data-dir " + (d / "data").string() +
                           " --model " VB_ASSET_DIR "/models/Lucky_Block.vox --script " + (d / "s.txt").string();
  RunResult first = RunBinary(args);
  ASSERT_EQ(first.status, 0) << first.out;
  const double started = TimeOfLine(first.out, "[VP1] Build started.");
  ASSERT_GT(started, 0) << first.out;
  // More than a second must pass between the two lines. A builder that reported success as soon as
  // it had queued the cells would fail here.
  EXPECT_GT(TimeOfLine(first.out, "[VP1] Placed ALL in time."), started + 1) << "it waited for the cells it built";

  vb::VoxelWorld saved;
  // The world is read back with the game's own loader after the program has ended, so this checks
  // the file and not the state of a running game.
  ASSERT_EQ(saved.Load((d / "data" / "world.vxw").string(), nullptr), vb::WorldLoadResult::Loaded) << first.out;
  const size_t built = VoxelsAboveGround(saved);
  EXPECT_GT(built, 100u) << "the model, beside the few terrain voxels";

  // The next run starts from that world: the first model is in the way of
  // the blueprint, so the same script builds beside or on top of it.
  EXPECT_EQ(first.out.find("I World loaded"), std::string::npos) << first.out;
  RunResult second = RunBinary(args);
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_NE(second.out.find("World loaded from \"" + (d / "data" / "world.vxw").string() + "\""), std::string::npos)
      << second.out;
  // Stricter than UnexpectedWarnings, which cannot recognise the MREC line once --log-time has put
  // numbers into it: here "W " may not appear anywhere in the output.
  EXPECT_EQ(second.out.find("W "), std::string::npos) << second.out;
  vb::VoxelWorld again;
  ASSERT_EQ(again.Load((d / "data" / "world.vxw").string(), nullptr), vb::WorldLoadResult::Loaded);
  EXPECT_GT(VoxelsAboveGround(again), built) << "a second model besides the first";
  size_t kept = 0, total = 0;
  saved.ForEachChunk([&](const vb::VoxelChunk& c) {
    const vb::Vector3Int o = c.Origin();
    for (int cell = 0; cell < vb::kChunkVolume; ++cell) {
      // The same unpacking as in VoxelsAboveGround but without its height test, so the ground and
      // the terrain must survive the second run as well.
      const vb::Vector3Int p{o.x + (cell & 31), o.y + (cell >> 10), o.z + ((cell >> 5) & 31)};
      if (!saved.HasVoxel(p)) continue;
      ++total;
      // HasVoxel comes first so that def is only followed where the second world has a voxel.
      // Definitions are compared by name because the two worlds were loaded separately. A voxel
      // that is missing, of another kind or of another tint leaves kept one short of total.
      kept += again.HasVoxel(p) && again.GetCell(p).def->name == saved.GetCell(p).def->name &&
              again.GetCell(p).tint == saved.GetCell(p).tint;
    }
  });
  EXPECT_EQ(kept, total) << "place all leaves taken cells alone: every voxel of the first run is there";
  fs::remove_all(d);
}

// Without --data-dir a headless run (a test, a tool) leaves the player's world alone.
TEST(Binary, HeadlessRunSavesTheWorldOnlyInAGivenDataFolder) {
  fs::path d = TempDir("noworld");
  // XDG_DATA_HOME moves the default data folder into the temporary one, so the test never touches
  // the real player's files. The settings store found there shows that the variable was followed,
  // which gives the missing world file its meaning.
  RunResult r = RunBinary("--headless --scene 2 --frames 5", "XDG_DATA_HOME=" + (d / "xdg").string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::exists(d / "xdg" / "voxel-builder" / "settings.db"));
  EXPECT_FALSE(fs::exists(d / "xdg" / "voxel-builder" / "world.vxw"));
  r = RunBinary("--headless --scene 2 --frames 5 --data-dir " + (d / "data").string());
  ASSERT_EQ(r.status, 0) << r.out;
  // This run ends by its frame count and without a quit command, so the world has to be saved on
  // that way out too.
  EXPECT_TRUE(fs::exists(d / "data" / "world.vxw"));
  fs::remove_all(d);
}

// Without a window the UI still runs, and a script can look at it.
TEST(Binary, HeadlessRunDumpsTheUIAsAScriptChangesIt) {
  fs::path d = TempDir("dump");
  // The HUD's build opens the catalogue on a free shape; its build shows the blueprint.
  std::ofstream(d / "s.txt") << "at 0.5 dump\nat 0.6 click /Canvas/Gameplay/build\n"
                                "at 0.65 click /Canvas/BuildModel/build\nat 0.7 dump\nat 0.8 quit\n";
  RunResult r = RunBinary("--headless --scene 2 --data-dir " + (d / "data").string() + " --script " + (d / "s.txt").string());
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string start = "UI /Canvas/PlaceModel/StartParent/startBuilding Button \"START\" interactable ";
  // Finds where the second dump starts. With its trailing space "UI /Canvas " matches only the
  // root's own line, as its children go on with a slash, so it occurs once per dump. With no dump
  // at all the inner npos + 1 restarts at 0, and the result is still npos.
  const size_t second = r.out.find("UI /Canvas ", r.out.find("UI /Canvas ") + 1);
  ASSERT_NE(second, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("UI /Canvas/Gameplay/build Button \"BUILD\" interactable "), std::string::npos) << r.out;
  // The output is cut in two at the second dump: the START button must be missing from everything
  // before it and present after it. A search of the whole output could not tell when it appeared.
  EXPECT_EQ(r.out.substr(0, second).find(start), std::string::npos) << "hidden until the blueprint shows";
  EXPECT_NE(r.out.find(start, second), std::string::npos) << r.out;
  EXPECT_EQ(UnexpectedWarnings(r.out), "") << r.out;
  fs::remove_all(d);
}

// A player's first start: the title, the first run, the menu, the character screen and the game; the next
// start opens the menu at once.
TEST(Binary, FirstRunFromTheTitleToTheGame) {
  fs::path d = TempDir("firstrun");
  // The gaps of about six seconds between screens leave time for the next one to come up, as a
  // click needs its control to be there.
  std::ofstream(d / "s.txt") << "at 3.5 click /Canvas/privacy/agree\n"
                                "at 9 click /Canvas/avatar/ok\n"
                                "at 15 type /Canvas/profile/playerName Ada\n"
                                "at 15.1 click /Canvas/profile/ok\n"
                                "at 21 dump\n"
                                "at 21.1 click /Canvas/menuPanel/playBtn\n"
                                "at 27 click /Canvas/characterPanel/characterParent/back\n"
                                "at 33 dump\nat 33.1 quit\n";
  RunResult r = RunBinary("--headless --data-dir " + (d / "data").string() + " --script " + (d / "s.txt").string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(UnexpectedWarnings(r.out), "") << r.out;
  size_t menu = r.out.find("UI /Canvas/menuPanel/playerName Text \"Ada\"");
  ASSERT_NE(menu, std::string::npos) << r.out;
  // Searched from the menu's line onward, so the game's HUD has to come after the menu, in the
  // dump at 33 s.
  EXPECT_NE(r.out.find("UI /Canvas/Gameplay/build Button", menu), std::string::npos) << r.out;

  // The dump comes at 3.5 s, the moment when the first run clicked the privacy panel's button. On
  // the same data folder the menu must already be there and the panel gone.
  std::ofstream(d / "again.txt") << "at 3.5 dump\nat 3.6 quit\n";
  r = RunBinary("--headless --data-dir " + (d / "data").string() + " --script " + (d / "again.txt").string());
  EXPECT_NE(r.out.find("UI /Canvas/menuPanel/playBtn Button"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("UI /Canvas/privacy/agree"), std::string::npos) << r.out;
  fs::remove_all(d);
}

// The ten catalogue shapes, one after the other, as a player with a keyboard builds them.
TEST(Binary, EveryCatalogueShapeBuildsFromItsKey) {
  fs::path d = TempDir("ten");
  std::ofstream script(d / "s.txt");
  const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  double t = 0.5;
  for (const char* k : keys) {
    // Each shape gets a slot of 8 s: its key at t, E at t + 0.2 and Return at t + 6.5. The first
    // starts at 0.5 and the tenth at 72.5, so quit comes at 80.5. A build that takes longer than
    // 6.3 s would get its Return too early.
    script << "at " << t << " key down " << k << "\nat " << t + 0.05 << " key up " << k << "\n";
    script << "at " << t + 0.2 << " key down E\nat " << t + 0.25 << " key up E\n";
    script << "at " << t + 6.5 << " key down Return\nat " << t + 6.55 << " key up Return\n";
    t += 8;
  }
  script << "at " << t << " quit\n";
  // The stream is still open at this point, so it must be closed to flush the script before the
  // program reads it. The other tests write through a temporary that closes at the end of its
  // statement.
  script.close();
  RunResult r = RunBinary("--headless --scene 2 --log all --data-dir " + (d / "data").string() + " --script " +
                          (d / "s.txt").string());
  EXPECT_EQ(r.status, 0) << r.out;
  size_t builds = 0;
  // Each search starts one past the last match, so every finished build is counted once. Exactly
  // ten are expected: fewer means a key built nothing or a build was cut off.
  for (size_t p = r.out.find("[VP1] Placed ALL in time."); p != std::string::npos;
       p = r.out.find("[VP1] Placed ALL in time.", p + 1))
    ++builds;
  EXPECT_EQ(builds, 10u) << r.out;
  fs::remove_all(d);
}

// A player with a mouse: a locked shape unlocked by its video, built from the
// catalogue, and back to play; the video stays counted for the next run.
TEST(Binary, ALockedShapeUnlocksAndBuildsThroughTheControls) {
  fs::path d = TempDir("catalogue");
  std::ofstream(d / "s.txt") << "at 0.5 click /Canvas/Gameplay/build\n"
                                "at 0.7 click /Canvas/BuildModel/modelButtons/Karkerkar_Kurkur\n"
                                "at 0.9 click /Canvas/BuildModel/build\n"
                                "at 1.1 click /Canvas/PlaceModel/placeAll\n"
                                "at 7.5 click /Canvas/Complete/back\n"
                                "at 7.7 dump\nat 7.8 quit\n";
  RunResult r = RunBinary("--headless --log all --scene 2 --data-dir " + (d / "data").string() + " --script " +
                          (d / "s.txt").string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("[VP1] Placed ALL in time."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("UI /Canvas/Gameplay/build Button \"BUILD\" interactable "), std::string::npos)
      << "back on the HUD with its build control";
  EXPECT_EQ(UnexpectedWarnings(r.out), "") << r.out;
  vb::SettingsStore store;
  // The program has ended by now, so the value read below is what it left on disk. An ASSERT, as
  // reading from a store that failed to open would only add misleading failures.
  ASSERT_TRUE(store.Open((d / "data" / "settings.db").string()));
  // The default of -1 is never a stored result here, so a missing key can be told from a stored 0.
  EXPECT_EQ(store.GetInt("shapeRewarded_9", -1), 1);
  fs::remove_all(d);
}

// One whole session as a player goes through it: the title, the first run, the menu with its settings, the
// character screen and the game; during play a character unlocked by video, a locked shape unlocked by its
// video and built, the complete panel and back to play. The choices are in the store afterwards.
TEST(Binary, WholeSessionFromTheTitleToABuildAndBack) {
  fs::path d = TempDir("session");
  std::ofstream(d / "s.txt") << "at 3.5 click /Canvas/privacy/agree\n"
                                "at 9 click /Canvas/avatar/ok\n"
                                "at 15 type /Canvas/profile/playerName Ada\n"
                                "at 15.1 click /Canvas/profile/ok\n"
                                "at 21 dump\n"
                                "at 21.1 click /Canvas/menuPanel/settingBtn\n"
                                "at 21.3 click /Canvas/setting/musicButton\n"
                                "at 21.5 click /Canvas/setting/settingCloseBtn\n"
                                "at 21.7 click /Canvas/menuPanel/playBtn\n"
                                "at 27.5 click /Canvas/characterPanel/characterParent/back\n"
                                "at 34 click /Canvas/Gameplay/character\n"
                                // Each video closes 0.2 s after it starts; the next one may come 2 s later.
                                "at 34.3 click /Canvas/Character/characterParent/Character2/watchVideo\n"
                                "at 37 click /Canvas/Character/characterParent/Character2/watchVideo\n"
                                "at 37.5 click /Canvas/Character/characterParent/back\n"
                                "at 37.7 click /Canvas/Gameplay/build\n"
                                "at 40 click /Canvas/BuildModel/modelButtons/Karkerkar_Kurkur\n"
                                "at 40.6 click /Canvas/BuildModel/build\n"
                                "at 41.5 click /Canvas/PlaceModel/placeAll\n"
                                "at 48.5 click /Canvas/Complete/back\n"
                                "at 48.7 dump\nat 48.8 quit\n";
  // The timings in the second half of the script rely on these short ads: a video started at 34.3
  // is hidden at 34.5, well before the second one is asked for at 37.
  std::ofstream(d / "sim.json") << kQuickAds;
  RunResult r = RunBinary("--headless --log all --data-dir " + (d / "data").string() + " --script " +
                          (d / "s.txt").string() + " --sim " + (d / "sim.json").string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(UnexpectedWarnings(r.out), "") << r.out;
  // The added newline lets an error on the very first line match as well, while "E " in the middle
  // of a line is ignored.
  EXPECT_EQ(("\n" + r.out).find("\nE "), std::string::npos) << "no error lines\n" << r.out;
  EXPECT_NE(r.out.find("-------- Gave Reward --------"), std::string::npos) << "videos paid through the SDK";
  const size_t menu = r.out.find("UI /Canvas/menuPanel/playerName Text \"Ada\"");
  ASSERT_NE(menu, std::string::npos) << r.out;
  // Each search starts where the last one ended: first the menu with the typed name, then the
  // finished build, then the HUD. This checks the order of the session and keeps the dump at 21 s
  // from answering for the one at 48.7 s.
  const size_t built = r.out.find("[VP1] Placed ALL in time.", menu);
  ASSERT_NE(built, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("UI /Canvas/Gameplay/build Button \"BUILD\" interactable ", built), std::string::npos)
      << "back on the HUD with its build control";
  // A control that is not showing has no line in the dump, so its absence after the build means
  // that the back click worked.
  EXPECT_EQ(r.out.find("UI /Canvas/Complete/back", built), std::string::npos) << "the complete panel is closed";

  vb::SettingsStore store;
  ASSERT_TRUE(store.Open((d / "data" / "settings.db").string()));
  EXPECT_EQ(store.GetInt("firstTimeCheck", -1), 3);
  EXPECT_EQ(store.GetString("playerName"), "Ada");
  EXPECT_EQ(store.GetInt("music", -1), 0) << "switched off in the menu's settings";
  // The default is 1 here, so a sound setting that was never written passes too; the test only
  // requires that switching off the music did not switch off the sound.
  EXPECT_EQ(store.GetInt("sound", 1), 1);
  EXPECT_EQ(store.GetInt("characterStatus_1", -1), 1);
  // The script watches two videos for this character, and both must be counted. The store counts
  // characters from 0, so Character2 in the UI path is number 1 in these keys.
  EXPECT_EQ(store.GetInt("characterCounter_1", -1), 2);
  EXPECT_EQ(store.GetInt("currentCharacter", -1), 1);
  EXPECT_EQ(store.GetInt("shapeRewarded_9", -1), 1);
  fs::remove_all(d);
}
