// The game played with fingers only, through script lines (touch and tap)
// as a tool would drive it: two fingers walking and looking at once, and the
// whole way from the title to a finished build and its orbit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/script.h"
#include "build/VP1_ModelDefinitionBitByBitBuilder.h"
#include "engine_fixture.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui.h"
#include "scenes/scenes.h"
#include "shell/EventManager.h"
#include "shell/MainManager.h"

using namespace vb;

namespace {

struct Size {
  int width, height;
};

// The first four numbers of the PLAYER line a dump prints; tests compare one taken before some
// input with one taken after.
struct PlayerLine {
  float x = 0, y = 0, z = 0, yaw = 0;
};

// Runs the registered scenes headless and drives them by script text. TapOn and Dump both go
// through Play, which steps the engine, so even reading the player's position lets game time pass.
class TouchPlayTest : public EngineTest, public ::testing::WithParamInterface<Size> {
 protected:
  // The screen gets its size before a scene is loaded. Settings live in memory in a store new for
  // each test, so nothing saved by one test reaches the next and the title test meets the
  // first-run panels.
  void SetUp() override {
    engine.screenWidth = GetParam().width;
    engine.screenHeight = GetParam().height;
    store.OpenInMemory();
    PlayerPrefs::Use(&store);
    SceneSettings s;
    s.assetDir = VB_ASSET_DIR;
    s.headless = true;
    RegisterScenes(engine, s);
  }
  // The events and the store PlayerPrefs uses are static and outlast the test: a handler left
  // behind could be called by the next test's scenes, and the preferences would point at a
  // destroyed store.
  void TearDown() override {
    EventManager::HandlePanel.Clear();
    EventManager::ShowPopup.Clear();
    engine.set_timeScale(1);
    players.clear();
    PlayerPrefs::Use(nullptr);
  }
  // LoadScene only asks for the scene; ApplyPendingSceneLoad makes the switch and the step runs a
  // first frame, so objects can be found by path on return.
  void Load(int index) {
    ASSERT_TRUE(engine.LoadScene(index));
    engine.ApplyPendingSceneLoad();
    engine.Step();
  }
  // Plays script lines whose times count from now ("at +T" written as T), to their end.
  void Play(const std::string& lines) {
    std::string script;
    char at[32];
    // Script times are absolute on the engine's clock, so the upcoming frame's time is added to
    // each: with now at 12.5, "0.4 tap 10 20" becomes "at 12.9000 tap 10 20".
    const double now = engine.UpcomingUnscaledTime();
    for (size_t b = 0; b < lines.size();) {
      size_t e = lines.find('\n', b);
      // Without a newline e is npos and e - b is a huge count, which substr cuts to the rest of
      // the text.
      std::string line = lines.substr(b, e - b);
      b = e == std::string::npos ? lines.size() : e + 1;
      double t = 0;
      int used = 0;
      // %n is not counted in sscanf's result, so 1 means the time was read. It leaves in used
      // where the command starts: 4 for "0.4 tap".
      ASSERT_EQ(std::sscanf(line.c_str(), "%lf %n", &t, &used), 1) << line;
      std::snprintf(at, sizeof at, "at %.4f ", now + t);
      script += at + line.substr(static_cast<size_t>(used)) + "\n";
    }
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript(script, events, error)) << error;
    players.push_back(std::make_unique<ScriptPlayer>(std::move(events)));
    ScriptPlayer& p = *players.back();
    p.SetOutput([this](const std::string& l) { printed.push_back(l); });
    // The limit is 100 seconds at 60 frames a second, so a script that never ends fails below
    // instead of hanging. BeforeFrame comes first so that lines now due act on the frame Step
    // runs.
    for (int i = 0; i < 6000 && !p.finished(); ++i) {
      p.BeforeFrame(engine);
      engine.Step();
    }
    ASSERT_TRUE(p.finished());
    engine.Step();
  }
  // A path with no Selectable counts as usable when it is active; with one, it must be
  // interactable too.
  bool Usable(const std::string& path) const {
    GameObject* go = engine.FindByPath(path);
    if (!go || !go->activeInHierarchy()) return false;
    auto* control = go->GetComponent<Selectable>();
    return !control || control->IsInteractable();
  }
  // Frames until the control is there to be tapped; false after `seconds`.
  bool WaitFor(const std::string& path, double seconds = 15) {
    // The check comes before the step, so a control already there costs one frame; the default 15
    // seconds allow 900.
    for (int i = 0; i < seconds * 60; ++i) {
      if (Usable(path)) {
        engine.Step();  // laid out where it shows
        return true;
      }
      engine.Step();
    }
    return false;
  }
  static std::string At(Vector2 p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f %.1f", p.x, p.y);
    return buf;
  }
  Vector2 Centre(const std::string& path) const {
    auto* rt = RectTransform::Of(engine.FindByPath(path));
    // Without a RectTransform the answer is (-1, -1), which TapOn's bounds check refuses.
    return rt ? rt->screenRect().center() : Vector2{-1, -1};
  }
  // A tap at the centre of a control, as a finger would land on it.
  void TapOn(const std::string& path) {
    ASSERT_TRUE(WaitFor(path)) << path << " never came";
    const Vector2 c = Centre(path);
    ASSERT_TRUE(c.x >= 0 && c.y >= 0 && c.x < engine.screenWidth && c.y < engine.screenHeight)
        << path << " is off the screen at " << At(c);
    Play("0 tap " + At(c));
  }
  // A point on the world that no control covers, near `want` (fractions of the screen).
  Vector2 World(Vector2 want) const {
    EventSystem* es = EventSystem::current();
    const float w = static_cast<float>(engine.screenWidth), h = static_cast<float>(engine.screenHeight);
    // Tries rings around want, 16 angles to a ring, and takes the first free point. The ring r = 0
    // is want itself: {0.6, 0.6} on 1280x720 is (768, 432). If every point tried is covered or off
    // the screen, the result is (-1, -1).
    for (float r = 0; r < 0.5f; r += 0.02f)
      for (float a = 0; a < 6.3f; a += 0.4f) {
        Vector2 p{(want.x + r * std::cos(a)) * w, (want.y + r * std::sin(a)) * h};
        if (p.x > 0 && p.y > 0 && p.x < w && p.y < h && !es->RaycastTopmost(p)) return p;
      }
    return {-1, -1};
  }
  PlayerLine Dump() {
    // Drops lines from earlier scripts, since the first PLAYER line found is the one returned.
    printed.clear();
    Play("0 dump");
    PlayerLine p;
    for (const std::string& l : printed)
      if (std::sscanf(l.c_str(), "PLAYER %f %f %f %f", &p.x, &p.y, &p.z, &p.yaw) == 4) return p;
    ADD_FAILURE() << "no PLAYER line";
    return p;
  }
  VP1_ModelDefinitionBitByBitBuilder* builder() const {
    return MainManager::instance ? MainManager::instance->modelPlacer.get() : nullptr;
  }

  SettingsStore store;
  std::vector<std::unique_ptr<ScriptPlayer>> players;
  std::vector<std::string> printed;
};

TEST_P(TouchPlayTest, TheStickWalksWhileASecondFingerTurnsTheView) {
  Load(2);
  engine.Step();
  const PlayerLine before = Dump();
  const Vector2 stick = Centre("/Canvas/Gameplay/UIMOVE");
  const Vector2 look = World({0.6f, 0.6f});
  ASSERT_GT(look.x, 0);
  // 180 pixels on the 720 high window and 320 on the 1280 high one: the turn goes by height, so
  // both expect the same 45 degrees.
  const float drag = engine.screenHeight / 4.0f;
  // Thumb up on the stick (full tilt forward) and, meanwhile, a drag to the right on the world.
  Play("0 touch down 0 " + At(stick) + "\n0 touch down 1 " + At(look) + "\n" +
       "0.05 touch move 0 " + At(stick + Vector2{0, 400}) + "\n" +
       "0.1 touch move 1 " + At(look + Vector2{drag / 2, 0}) + "\n" +
       "0.2 touch move 1 " + At(look + Vector2{drag, 0}) + "\n" +
       "1 touch up 0\n1 touch up 1");
  const PlayerLine after = Dump();
  const float walked = std::hypot(after.x - before.x, after.z - before.z);
  EXPECT_GT(walked, 3.0f) << "about a second at walking speed";
  EXPECT_LT(walked, 5.0f) << "walking, not running: the run switch is off";
  // Adding 360 keeps a turn through zero positive: from 350 to 35 is -315, which becomes 45.
  float turned = std::fmod(after.yaw - before.yaw + 360.0f, 360.0f);
  EXPECT_NEAR(turned, 45.0f, 0.5f) << "a quarter of the screen's height is 45 degrees";
  EXPECT_NEAR(after.y, before.y, 1e-3) << "on the ground";
}

TEST_P(TouchPlayTest, FlyingRisesAndSinksWhileItsControlsAreHeld) {
  Load(2);
  engine.Step();
  EXPECT_FALSE(Usable("/Canvas/Gameplay/flyControls/rise")) << "on foot";
  TapOn("/Canvas/Gameplay/fly");
  ASSERT_TRUE(WaitFor("/Canvas/Gameplay/flyControls/rise"));
  EXPECT_FALSE(Usable("/Canvas/Gameplay/jump")) << "rise and sink take its place";
  const PlayerLine start = Dump();
  // Held for a second, with the thumb on the stick meanwhile; then sink for half a second.
  Play("0 touch down 1 " + At(Centre("/Canvas/Gameplay/flyControls/rise")) + "\n0 touch down 0 " +
       At(Centre("/Canvas/Gameplay/UIMOVE")) + "\n1 touch up 1\n1 touch up 0");
  const PlayerLine risen = Dump();
  // The dump at 1 second keeps the script running half a second after the finger lifts, so further
  // sinking would show in the next reading.
  Play("0 touch down 2 " + At(Centre("/Canvas/Gameplay/flyControls/sink")) + "\n0.5 touch up 2\n1 dump");
  const PlayerLine sunk = Dump();
  EXPECT_NEAR(risen.y - start.y, 12.0f, 0.5f) << "a second at the flying speed";
  EXPECT_NEAR(sunk.y - risen.y, -6.0f, 0.5f) << "half a second down, then it stays";
}

TEST_P(TouchPlayTest, FromTheTitleToAFinishedBuildAndItsOrbitWithFingersOnly) {
  // Each TapOn waits for its control, so panel changes and scene loads need no fixed times.
  Load(0);
  TapOn("/Canvas/privacy/agree");
  TapOn("/Canvas/avatar/ok");
  TapOn("/Canvas/profile/ok");
  TapOn("/Canvas/menuPanel/playBtn");
  TapOn("/Canvas/characterPanel/characterParent/back");
  ASSERT_TRUE(WaitFor("/Canvas/Gameplay/build")) << "in the game";

  // A walk on the stick with a look around, then the catalogue.
  const PlayerLine start = Dump();
  const Vector2 stick = Centre("/Canvas/Gameplay/UIMOVE");
  const Vector2 look = World({0.6f, 0.6f});
  Play("0 touch down 0 " + At(stick) + "\n0 touch down 1 " + At(look) + "\n" + "0.05 touch move 0 " +
       At(stick + Vector2{0, 400}) + "\n0.2 touch move 1 " + At(look + Vector2{-200, 0}) + "\n0.5 touch up 0\n" +
       "0.5 touch up 1");
  const PlayerLine walked = Dump();
  EXPECT_GT(std::hypot(walked.x - start.x, walked.z - start.z), 1.0f);
  EXPECT_NE(walked.yaw, start.yaw);

  TapOn("/Canvas/Gameplay/build");
  TapOn("/Canvas/BuildModel/modelButtons/House");
  TapOn("/Canvas/BuildModel/build");
  TapOn("/Canvas/PlaceModel/StartParent/startBuilding");
  ASSERT_NE(builder(), nullptr);
  ASSERT_TRUE(builder()->building);
  // A few voxels by taps on the world, the rest by PLACE ALL.
  const Vector2 world = World({0.7f, 0.45f});
  ASSERT_GT(world.x, 0);
  // Taken as a base, so the check below counts just the three taps.
  const int first = builder()->queueIndex;
  Play("0.4 tap " + At(world) + "\n0.8 tap " + At(world) + "\n1.2 tap " + At(world) + "\n1.6 dump");
  EXPECT_EQ(builder()->queueIndex, first + 3) << "one voxel a tap";
  TapOn("/Canvas/PlaceModel/placeAll");
  ASSERT_TRUE(WaitFor("/Canvas/Complete/back", 10)) << "the build completes";
  EXPECT_FALSE(builder()->building);
  ASSERT_TRUE(builder()->ShapeCam);
  EXPECT_TRUE(builder()->ShapeCam->gameObject()->activeInHierarchy()) << "the shape camera frames it";
  Play("3 dump");  // the orbit for a while
  TapOn("/Canvas/Complete/back");
  ASSERT_TRUE(WaitFor("/Canvas/Gameplay/build", 5)) << "back on the HUD";
  EXPECT_FALSE(builder()->ShapeCam->gameObject()->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Sizes, TouchPlayTest,
                         ::testing::Values(Size{1280, 720},
                                           Size{720, 1280}),
                         [](const auto& info) {
                           // Names each run by its size, such as 1280x720; gtest needs these names
                           // unique, so a size can be listed only once.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
