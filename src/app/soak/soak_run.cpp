/*
 * Plays seeded monkey runs of the whole game in forked child processes and turns what a child
 * leaves behind into a result. A child plays sessions in the data folder named after its seed,
 * checks the invariants after every frame and writes its outcome as JSON beside that folder. The
 * parent reads that file once the child has ended; for a child that killed itself as planned, it
 * loads the saves and compares them with the snapshot taken just before the kill. The exit status
 * only tells a planned kill from another end and words a crash.
 */
#include "app/soak/soak_run.h"

#include <optional>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "app/sim_platform.h"
#include "app/soak/monkey.h"
#include "app/soak/soak_scenario.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/sim_events.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/settings_store.h"
#include "platform/voxel/voxel_world.h"
#include "scenes/scenes.h"

#ifndef VB_ASSET_DIR
#define VB_ASSET_DIR "assets"
#endif

namespace vb {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The suffix keeps a seed's kill run apart from its whole run, so both can play under one workDir
// without clearing each other's saves.
std::string DataDir(const SoakRunConfig& c) {
  return c.workDir + "/seed-" + std::to_string(c.seed) + (c.killAtFrame >= 0 ? "-kill" : "");
}

// A file that can't be opened reads as empty text; pass exists to tell it from a file that is
// there but empty.
std::string ReadFile(const std::string& path, bool* exists = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (exists) *exists = static_cast<bool>(in);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The killed flag is not written: Finish sets it from the config on the parent's side.
json ToJson(const SoakRunResult& r) {
  json f = json::array();
  for (const SoakFailure& x : r.failures) f.push_back({{"frame", x.frame}, {"invariant", x.invariant}, {"detail", x.detail}});
  return {{"seed", r.seed}, {"frames", r.frames}, {"actions", r.actions}, {"rewards", r.rewards},
          {"shows", r.shows}, {"failures", f}};
}

SoakRunResult FromJson(const json& j) {
  SoakRunResult r;
  r.seed = j.value("seed", 0u);
  r.frames = j.value("frames", int64_t{0});
  r.actions = j.value("actions", int64_t{0});
  r.rewards = j.value("rewards", 0);
  r.shows = j.value("shows", 0);
  for (const json& x : j.value("failures", json::array()))
    r.failures.push_back({x.value("frame", int64_t{0}), x.value("invariant", ""), x.value("detail", "")});
  return r;
}

// The store and the world as they load from a data folder; failures name what did not.
void CheckSavesLoad(const std::string& dir, const std::map<std::string, std::string>& committed, bool worldExisted,
                    const std::string& worldBytes, int64_t frame, std::vector<SoakFailure>& out) {
  const std::string storePath = dir + "/settings.db";
  {
    SettingsStore store;
    std::string error;
    // An error text counts as a failure even when Open returns true.
    if (!store.Open(storePath, &error) || !error.empty())
      out.push_back({frame, "the stored settings load", error.empty() ? "the store did not open" : error});
    store.Close();
  }
  std::map<std::string, std::string> now = ReadCommittedSettings(storePath);
  // Only keys in the earlier snapshot are compared, so a key that has appeared since is no
  // failure.
  for (const auto& [key, value] : committed) {
    auto it = now.find(key);
    if (it == now.end())
      out.push_back({frame, "nothing saved is lost", "stored key \"" + key + "\" is gone"});
    else if (it->second != value)
      out.push_back({frame, "nothing saved is lost", "stored key \"" + key + "\" was " + value + ", now " + it->second});
  }
  const std::string worldPath = dir + "/world.vxw";
  bool exists = false;
  const std::string bytes = ReadFile(worldPath, &exists);
  // The world is compared byte for byte, and only if there was one at the snapshot; a world file
  // that is new since then still has to load below.
  if (worldExisted && (!exists || bytes != worldBytes))
    out.push_back({frame, "nothing saved is lost", "the saved world changed after its last save"});
  if (exists) {
    VoxelWorld world;
    std::string error;
    WorldLoadResult r = world.Load(worldPath, &error);
    if (r != WorldLoadResult::Loaded) out.push_back({frame, "the saved world loads", error});
  }
}

}  // namespace

// Rounded, not truncated, because minutes * 60 / dt may land a hair under the whole number: 3
// minutes at 1/30 s is 5400 frames.
int64_t SoakFrames(const SoakRunConfig& c) { return static_cast<int64_t>(std::llround(c.minutes * 60 / c.dt)); }

// Depends only on the seed and the run's length, so a replay is killed at the same frame. Seed 43
// gives -1; seed 42 divides by 3 and, with 5400 frames, draws from 1 to 5399, before the run's
// last frame. The inner max keeps the range valid for runs of one frame or none.
int64_t SoakKillFrame(const SoakRunConfig& c) {
  if (c.seed % 3 != 0) return -1;
  std::mt19937 rng(c.seed ^ 0x4b1d4b1du);
  return std::uniform_int_distribution<int64_t>(1, std::max<int64_t>(1, SoakFrames(c) - 1))(rng);
}

// Sets process-wide state (the log's console and filter, the store behind PlayerPrefs, the random
// seed) and may kill the process, which is why the runs of many seeds go through a fork.
SoakRunResult PlaySoakRun(const SoakRunConfig& c) {
  SoakRunResult result;
  result.seed = c.seed;
  const std::string dir = DataDir(c);
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  const std::string storePath = dir + "/settings.db", worldPath = dir + "/world.vxw";

  // Goes to the parser as text, and a scenario that does not parse ends the run as a failure at
  // frame 0, before any session starts.
  const json doc = DrawSoakScenario(c.seed, c.minutes);
  SimScenario scenario;
  std::string error;
  if (!ParseSimScenario(doc.dump(), scenario, error)) {
    result.failures.push_back({0, "the drawn scenario parses", error});
    return result;
  }
  std::ofstream(dir + "/scenario.json") << doc.dump(2) << "\n";

  Debug::SetConsole(c.log);
  Debug::SetFilter(LogLevel::Info);
  // A replay with the log shows every line, as --log all does.
  if (c.log) Debug::PinFilter(LogLevel::Info);
  const int64_t frames = SoakFrames(c);
  int64_t played = 0;
  // A session ends when the player quits; the monkey opens the game again on the same data, as a player would,
  // until the run's frames are played. Each session's saves must load in the next.
  for (int session = 0; played < frames; ++session) {
    const int64_t base = played;
    SettingsStore store;
    std::string storeError;
    if (!store.Open(storePath, &storeError) || !storeError.empty())
      result.failures.push_back({base, "the stored settings load", storeError});
    PlayerPrefs::Use(&store);
    Random::InitState(c.seed + static_cast<uint32_t>(session));
    // Reopened a minute after the last session's end, by the wall clock.
    ManualClock clock(c.dt, 1767225600 + static_cast<int64_t>(static_cast<double>(played) * c.dt) + 60 * session);
    {
      // The simulated platform outlives the engine: the game's objects let go
      // of its services as the engine destroys them.
      std::optional<SimPlatform> sims;
      Engine engine(&clock);
      engine.dataDir = dir;
      engine.screenWidth = 1280;
      engine.screenHeight = 720;
      engine.Service<SimEvents>();
      sims.emplace(scenario, c.seed, true);
      SoakChecks checks(engine, storePath, ExpectedErrorLines(doc));
      // The count adds up what is open at once: a full-screen ad with one dialog over it gives 2.
      // Capturing sims by reference holds because checks is destroyed before it.
      checks.SetScreensUp([&sims] {
        return (sims->mediation.fullscreenShowing() ? 1 : 0) + (sims->review.sheetOpen() ? 1 : 0) +
               sims->android.dialogsOpen() + sims->browser.away();
      });
      SceneSettings scenes;
      scenes.assetDir = VB_ASSET_DIR;
      scenes.seed = c.seed;
      scenes.headless = true;
      scenes.worldPath = worldPath;
      RegisterScenes(engine, scenes);
      engine.LoadScene(0);
      engine.ApplyPendingSceneLoad();
      // The wide stride keeps a later session off the seeds neighbouring runs start with: session
      // 1 of seed 1 uses 7920, not the 2 that seed 2 begins on.
      Monkey monkey(engine, c.seed + 7919u * static_cast<uint32_t>(session));
      // The monkey's action when each failure was first seen.
      std::vector<std::string> actionAt;
      // Pads actionAt to the length of the failures list, so entry i belongs to failure i. It has
      // to run after each check, before the monkey acts again, or a failure would be put down to a
      // later action.
      auto noteActions = [&] {
        while (actionAt.size() < checks.failures().size()) actionAt.push_back(monkey.lastAction());
      };
      try {
        while (played < frames && !engine.quitRequested()) {
          const int64_t before = monkey.actions();
          monkey.BeforeFrame();
          if (c.log && monkey.actions() != before)
            std::printf("soak: frame %lld: %s\n", static_cast<long long>(played + 1), monkey.lastAction().c_str());
          engine.Step();
          checks.AfterFrame(engine.inBackground());
          noteActions();
          ++played;
          // Both sides count frames over the whole run, not the session; played is at least 1
          // here, so a killAtFrame of -1 never matches.
          if (played == c.killAtFrame) {
            // What is saved now must all be there after the kill.
            json snap = json::object();
            for (const auto& [k, v] : ReadCommittedSettings(storePath)) snap["settings"][k] = v;
            bool exists = false;
            const std::string world = ReadFile(worldPath, &exists);
            snap["world"] = exists;
            snap["frame"] = played;
            // These temporary streams close at the end of their statements, so both files are
            // written out before SIGKILL, which runs no destructors and flushes nothing. The world
            // is copied because the parent needs its bytes as they were at this frame.
            std::ofstream(dir + "/kill.json") << snap.dump();
            if (exists) std::ofstream(dir + "/kill-world.vxw", std::ios::binary) << world;
            raise(SIGKILL);
          }
        }
        if (c.log && engine.quitRequested()) std::printf("soak: frame %lld: the game quit; opening it again\n",
                                                         static_cast<long long>(played));
        // The step after Release is not counted in played; it lets the game take one frame without
        // further monkey actions before AtEnd judges it.
        monkey.Release();
        engine.Step();
        checks.AtEnd();
        engine.Shutdown();
      } catch (const std::exception& e) {
        checks.AtEnd();
        // Uses played, which already counts from the run's start, and goes straight into the
        // result, so the base added below does not touch it.
        result.failures.push_back({played, "no uncaught exception",
                                   std::string(e.what()) + " (last action: " + monkey.lastAction() + ")"});
      }
      // Covers failures that AtEnd added; without it actionAt[i] below would read past the end.
      noteActions();
      for (size_t i = 0; i < checks.failures().size(); ++i) {
        SoakFailure f = checks.failures()[i];
        // From session frames to run frames: failure frame 234 in a session that began after 1000
        // frames is reported as 1234.
        f.frame += base;
        if (!actionAt[i].empty()) f.detail += " (last action: " + actionAt[i] + ")";
        result.failures.push_back(f);
      }
      result.actions += monkey.actions();
      result.rewards += checks.rewardsGranted();
      result.shows += checks.fullscreenShows();
    }
    // The store lives for one turn of the loop, so PlayerPrefs must let go of it before it is
    // closed and destroyed.
    PlayerPrefs::Use(nullptr);
    // What the session saved; the rest was never promised.
    const std::map<std::string, std::string> committed = ReadCommittedSettings(storePath);
    store.Close();
    bool worldExists = false;
    const std::string worldBytes = ReadFile(worldPath, &worldExists);
    // Opens the same settings file again, hence after store.Close().
    CheckSavesLoad(dir, committed, worldExists, worldBytes, played, result.failures);
    // A later session would play on data already in doubt, so the run stops here and frames
    // reports fewer than planned.
    if (!result.failures.empty()) break;
  }
  result.frames = played;
  if (!c.keepData && result.failures.empty()) fs::remove_all(dir, ec);
  return result;
}

namespace {

// Returns the child's pid, or a negative value if the fork failed; the child itself never returns.
// Stdout is flushed first, or text still buffered would be copied into the child and printed
// twice.
pid_t StartChild(const SoakRunConfig& c) {
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid != 0) return pid;
  SoakRunResult r = PlaySoakRun(c);
  std::ofstream(DataDir(c) + ".result.json") << ToJson(r).dump();
  std::fflush(nullptr);
  // Skips the exit handlers and static destructors inherited from the parent, hence the flush by
  // hand. The status is 0 even for a run with failures: those travel in the result file.
  _exit(0);
}

// Needs the status waitpid gave for this run's child, after that child has ended. Failures without
// a known frame carry -1.
SoakRunResult Finish(const SoakRunConfig& c, int status) {
  const std::string dir = DataDir(c);
  SoakRunResult r;
  r.seed = c.seed;
  r.killed = c.killAtFrame >= 0;
  std::error_code ec;
  if (c.killAtFrame >= 0) {
    r.frames = c.killAtFrame;
    // Anything but death by SIGKILL means the planned kill was not what ended the child, so its
    // result file is looked for instead of the snapshot.
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      bool have = false;
      std::string text = ReadFile(dir + ".result.json", &have);
      if (have) r = FromJson(json::parse(text, nullptr, false));
      // A run the monkey quit before its kill frame ended as a whole run does.
      r.killed = true;
      if (!have) r.failures.push_back({-1, "no crash", "the kill run ended without its result"});
    } else {
      bool have = false;
      // With exceptions off, a truncated snapshot comes back as discarded and is reported as a
      // failure instead of throwing in the parent.
      json snap = json::parse(ReadFile(dir + "/kill.json", &have), nullptr, false);
      if (!have || snap.is_discarded()) {
        r.failures.push_back({c.killAtFrame, "no crash", "killed before its snapshot"});
      } else {
        std::map<std::string, std::string> committed;
        const json settings = snap.contains("settings") ? snap["settings"] : json::object();
        for (auto it = settings.begin(); it != settings.end(); ++it)
          if (it.value().is_string()) committed[it.key()] = it.value().get<std::string>();
        const bool world = snap.value("world", false);
        CheckSavesLoad(dir, committed, world, world ? ReadFile(dir + "/kill-world.vxw") : "", c.killAtFrame,
                       r.failures);
      }
    }
  } else {
    bool have = false;
    std::string text = ReadFile(dir + ".result.json", &have);
    json j = have ? json::parse(text, nullptr, false) : json();
    if (!have || j.is_discarded()) {
      std::string why = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                                                  strsignal(WTERMSIG(status)) + ")"
                                            : "exit status " + std::to_string(WEXITSTATUS(status));
      r.failures.push_back({-1, "no crash", why});
    } else {
      r = FromJson(j);
    }
  }
  // Lies beside the data folder, not in it, so removing the folder would leave it behind.
  fs::remove(dir + ".result.json", ec);
  if (!c.keepData && r.failures.empty()) fs::remove_all(dir, ec);
  return r;
}

}  // namespace

SoakRunResult RunSoakSeed(const SoakRunConfig& c) { return RunSoakSeeds({c}, 1).front(); }

// Results are stored by the index in runs, so the order in which children finish does not matter.
// A jobs value of 0 or less counts as 1; otherwise no child would start and the loop would spin
// forever.
std::vector<SoakRunResult> RunSoakSeeds(const std::vector<SoakRunConfig>& runs, int jobs) {
  std::vector<SoakRunResult> out(runs.size());
  std::map<pid_t, size_t> live;
  size_t next = 0;
  std::error_code ec;
  while (next < runs.size() || !live.empty()) {
    while (next < runs.size() && static_cast<int>(live.size()) < std::max(1, jobs)) {
      fs::create_directories(runs[next].workDir, ec);
      pid_t pid = StartChild(runs[next]);
      if (pid < 0) {
        out[next].seed = runs[next].seed;
        out[next].failures.push_back({-1, "no crash", "could not fork"});
      } else {
        live[pid] = next;
      }
      ++next;
    }
    // Reached when the forks just tried all failed; there is nobody to wait for.
    if (live.empty()) continue;
    int status = 0;
    pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) break;
    auto it = live.find(pid);
    // waitpid(-1) reaps any child of this process, so one that was not started here is passed over
    // and its status is lost to whoever started it.
    if (it == live.end()) continue;
    out[it->second] = Finish(runs[it->second], status);
    live.erase(it);
  }
  return out;
}

std::string FormatSoakFailure(const SoakRunResult& r, const SoakFailure& f) {
  return "seed " + std::to_string(r.seed) + (r.killed ? " (kill run)" : "") + " frame " + std::to_string(f.frame) +
         ": " + f.invariant + ": " + f.detail;
}

}  // namespace vb
