// The gameplay scene's reward zones, settings panel, sound players and
// in-game menu, as the scene builds them, driven through the world, the UI,
// the stored settings and the log.
#include <filesystem>

#include "platform/engine/log.h"
#include "platform/voxel/voxel_environment.h"
#include "scenes/scenes.h"
#include "shell/CharacterEnvPickUpRewarded.h"
#include "shell/GameAudio.h"
#include "shell/GamePrefs.h"
#include "shell/SoundHandler.h"
#include "shell/Sound_Manager.h"
#include "shell/WeaponEnvPickUpRewarded.h"
#include "shell/prefs_engine_fixture.h"

using namespace vb;
namespace fs = std::filesystem;

namespace {

// Builds the gameplay scene, index 2, without a window on a world file in the test's own
// directory, then plays it by clicks, frame steps and moving the player. SetUp just prepares the
// settings and the mixer, so a test can store preferences before it calls Load, and the scene then
// starts from them. Results are read back through object paths, GamePrefs, the mixer levels, the
// log and the world file on disk.
class GameplayExtrasTest : public PrefsEngineTest {
 protected:
  void SetUp() override {
    PrefsEngineTest::SetUp();
    // The mixer is reached through a static call and can outlive a test. Clearing both levels
    // means the -80 expected later has to come from the scene under test, not from an earlier one.
    GameAudio::Mixer()->ClearFloat("SoundVolume");
    GameAudio::Mixer()->ClearFloat("MusicVolume");
    settings.assetDir = VB_ASSET_DIR;
    settings.headless = true;
    settings.worldPath = (dir / "world.vxw").string();
  }
  // LoadScene leaves the switch pending, ApplyPendingSceneLoad carries it out now, and the step
  // runs the first frame. A failed ASSERT here leaves Load but not the calling test.
  void Load() {
    RegisterScenes(engine, settings);
    ASSERT_TRUE(engine.LoadScene(2));
    engine.ApplyPendingSceneLoad();
    engine.Step();
  }
  // A missing path is recorded as a failure with its name, but the null still goes back to the
  // caller, which is why Click checks it before use.
  GameObject* At(const std::string& path) {
    GameObject* go = engine.FindByPath(path);
    EXPECT_TRUE(go) << path;
    return go;
  }
  // False covers a missing object, an object without a Button and a click that the button refuses.
  // No frame is stepped here, so a test steps by itself when the effect needs one.
  bool Click(const std::string& path) {
    GameObject* go = At(path);
    Button* b = go ? go->GetComponent<Button>() : nullptr;
    return b && b->Click();
  }
  float Db(const char* parameter) {
    // The start value is a level no test expects. If GetFloat writes nothing for the parameter,
    // the comparison fails instead of passing on a leftover zero.
    float db = 1234;
    GameAudio::Mixer()->GetFloat(parameter, db);
    return db;
  }
  void OpenSettings() {
    At("/Canvas/Settings")->SetActive(true);  // what the hub's settings control does
    engine.Step();
  }
  SceneSettings settings;
  LogCapture log;
};

TEST_F(GameplayExtrasTest, FourZonesStandNearTheStartWithTheirLabels) {
  Load();
  struct Zone {
    const char* object;
    const char* name;
    // The object part completes the scene path while the name is the label's text; they differ for
    // GoldenSlap and "Golden Slap". The count reads as videos watched over videos needed.
    const char* count;
  } zones[] = {{"Fox", "Fox", "0/3"}, {"Lion", "Lion", "0/3"}, {"GoldenSlap", "Golden Slap", "0/5"}, {"CosmicSlap", "Cosmic Slap", "0/5"}};
  for (const Zone& z : zones) {
    SCOPED_TRACE(z.name);
    const std::string root = std::string("/RewardZone_") + z.object;
    ASSERT_TRUE(At(root));
    EXPECT_EQ(At(root + "/canvas/Stats_txt")->GetComponent<Text>()->text, z.name);
    EXPECT_EQ(At(root + "/canvas/progressText")->GetComponent<Text>()->text, z.count);
    EXPECT_EQ(At(root + "/canvas")->GetComponent<Canvas>()->renderMode, RenderMode::WorldSpace);
    EXPECT_FLOAT_EQ(At(root + "/canvas/fillBarBg/fillBar")->GetComponent<Image>()->fillAmount(), 0);
    int shown = 0;
    // The items hang beside the canvas, in groups under the same parent. Active flags are summed
    // over both groups, so a total of 1 rules out a character and a weapon showing together.
    for (Transform* m : At(root + "/canvas")->transform()->parent()->children())
      if (m->gameObject()->name() == "characters" || m->gameObject()->name() == "weapons")
        for (Transform* fig : m->children()) shown += fig->gameObject()->activeSelf();
    EXPECT_EQ(shown, 1) << "only the zone's own item";
  }
}

// The labels over the world would show through a panel: they are drawn with the HUD only.
TEST_F(GameplayExtrasTest, ZoneLabelsShowWithTheHudOnly) {
  Load();
  EXPECT_TRUE(At("/RewardZone_Fox/canvas")->activeInHierarchy());
  ASSERT_TRUE(Click("/Canvas/Gameplay/build"));
  // The labels are compared a frame after the panel change, which gives the zones a step in which
  // to follow the HUD.
  engine.Step();
  EXPECT_FALSE(At("/RewardZone_Fox/canvas")->activeInHierarchy());
  ASSERT_TRUE(Click("/Canvas/BuildModel/back"));
  engine.Step();
  EXPECT_TRUE(At("/RewardZone_Fox/canvas")->activeInHierarchy());
}

TEST_F(GameplayExtrasTest, WalkingIntoAZoneFillsItsBarAndGrantsAVideo) {
  // The Fox is index 5 and needs 3 videos, so 2 leaves it one short and a single full bar unlocks
  // it. It has to be stored before Load.
  GamePrefs::SetCharacterRewardedCounter(5, 2);
  Load();
  GameObject* player = engine.FindByName("Player");
  GameObject* zone = At("/RewardZone_Fox");
  Image* bar = At("/RewardZone_Fox/canvas/fillBarBg/fillBar")->GetComponent<Image>();
  const Vector3 start = player->transform()->position();

  // In, and out again before the bar is full.
  player->transform()->set_position(zone->transform()->position());
  // Half a bar in 90 frames means about 180 for a full one. The tolerance of 0.05 allows roughly
  // nine frames either way.
  for (int i = 0; i < 90; ++i) engine.Step();
  EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.05f);
  player->transform()->set_position(start);
  engine.Step();
  // Leaving the zone drops the progress within one frame; a later visit does not go on from the
  // half.
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0);
  EXPECT_FALSE(log.Contains("[EnvRewardedTrigger] Fill complete. Showing rewarded ad..."));

  // In again and staying: the last video unlocks the Fox.
  PopupRecorder popups;
  player->transform()->set_position(zone->transform()->position());
  // The bar starts from zero again and needs about 180 frames, so the limit of 400 leaves room for
  // the reward to arrive after it is full.
  StepUntil([] { return GamePrefs::GetCharacterStatus(5) == 1; }, 400);
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(5), 3);
  EXPECT_EQ(GamePrefs::CurrentCharacter(), 5);
  EXPECT_EQ(popups.messages, std::vector<std::string>{"Fox Unlocked"});
  EXPECT_TRUE(log.Contains("[EnvRewardedTrigger] Reward granted!"));
  EXPECT_EQ(At("/RewardZone_Fox/canvas/progressText")->GetComponent<Text>()->text, "3/3");
  // Object names count from one and stored indices from zero, so index 5 is Character6.
  EXPECT_TRUE(At("/Player/Character6")->activeInHierarchy()) << "the hub shows the Fox on the player";
  EXPECT_FALSE(At("/Player/Character1")->activeInHierarchy());
  EXPECT_EQ(GamePrefs::GetWeaponRewardedCounter(1), 0) << "the weapon zone beside it stays untouched";
}

TEST_F(GameplayExtrasTest, StoredSwitchesHoldFromTheFirstFrame) {
  // Both switches are stored before the scene is made, because the test is about what the scene
  // does with them while loading.
  GamePrefs::Sound(0);
  GamePrefs::Music(0);
  Load();
  // With the panel inactive, its own code cannot have muted the mixer. The levels below must have
  // been set by something that runs with the scene itself.
  EXPECT_FALSE(At("/Canvas/Settings")->activeSelf()) << "the panel has not run yet";
  EXPECT_FLOAT_EQ(Db("SoundVolume"), -80);
  EXPECT_FLOAT_EQ(Db("MusicVolume"), -80);
}

TEST_F(GameplayExtrasTest, SettingsSwitchesPlayTheClickAndTurnTheMixer) {
  Load();
  OpenSettings();
  auto* handler = engine.FindObjectOfType<SoundHandler>();
  ASSERT_TRUE(handler);
  EXPECT_TRUE(At("/Canvas/Settings/window/soundButton/soundOnImg")->activeSelf());
  ASSERT_TRUE(Click("/Canvas/Settings/window/soundButton"));
  // The click has to be counted even though this very press turns the sound off.
  EXPECT_EQ(handler->sfxSource->oneShotCount(), 1) << "the click";
  EXPECT_EQ(GamePrefs::Sound(), 0);
  EXPECT_FLOAT_EQ(Db("SoundVolume"), -80);
  EXPECT_TRUE(At("/Canvas/Settings/window/soundButton/soundOffImg")->activeSelf());
  ASSERT_TRUE(Click("/Canvas/Settings/window/musicButton"));
  EXPECT_EQ(GamePrefs::Music(), 0);
  EXPECT_FLOAT_EQ(Db("MusicVolume"), -80);
  // This control acts on the listener's global pause, apart from the two mixer levels. The second
  // press clears the pause again, so it is not carried into another test.
  ASSERT_TRUE(Click("/Canvas/Settings/window/ToggleSoundBtn"));
  EXPECT_TRUE(AudioListener::pause());
  ASSERT_TRUE(Click("/Canvas/Settings/window/ToggleSoundBtn"));
  EXPECT_FALSE(AudioListener::pause());
}

TEST_F(GameplayExtrasTest, SaveAndDeleteFromTheMenu) {
  Load();
  OpenSettings();
  const fs::path world = dir / "world.vxw";
  ASSERT_TRUE(Click("/Canvas/Settings/window/menu/SaveProgress"));
  EXPECT_TRUE(fs::exists(world));
  GameObject* toast = At("/Canvas/Settings/window/toast");
  EXPECT_TRUE(toast->activeSelf());
  EXPECT_EQ(toast->GetComponent<Text>()->text, "World saved");

  ASSERT_TRUE(Click("/Canvas/Settings/window/menu/DeleteProgress"));
  // No frame is stepped between click and check, so the file must be removed within the click
  // itself. The toast also changes its text while the save message is still up.
  EXPECT_FALSE(fs::exists(world));
  EXPECT_EQ(toast->GetComponent<Text>()->text, "Saved world deleted");
  for (int i = 0; i < 130; ++i) engine.Step();
  EXPECT_FALSE(toast->activeSelf()) << "the message hides itself";
  // Pausing and quitting are tried after the delete because a save at either moment would bring
  // the file back.
  engine.SetPaused(true);
  engine.SetPaused(false);
  engine.Shutdown();
  EXPECT_FALSE(fs::exists(world)) << "pause and quit leave the delete alone";
}

// The HUD's save writes the world at once and says so; a delete from the menu stays until the next save.
TEST_F(GameplayExtrasTest, TheHudSaveWritesTheWorld) {
  Load();
  const fs::path world = dir / "world.vxw";
  // The file must be missing at first, or its presence after the click would prove nothing.
  ASSERT_FALSE(fs::exists(world));
  ASSERT_TRUE(Click("/Canvas/Gameplay/save"));
  EXPECT_TRUE(fs::exists(world));
  EXPECT_TRUE(At("/Canvas/notification")->activeInHierarchy());
  EXPECT_EQ(At("/Canvas/notification/message")->GetComponent<Text>()->text, "World saved");
  OpenSettings();
  ASSERT_TRUE(Click("/Canvas/Settings/window/menu/DeleteProgress"));
  EXPECT_FALSE(fs::exists(world));
  ASSERT_TRUE(Click("/Canvas/Gameplay/save"));
  EXPECT_TRUE(fs::exists(world)) << "an explicit save still writes";
}

TEST_F(GameplayExtrasTest, MusicPlaysOnThroughAReloadOfTheScene) {
  Load();
  Ref<Sound_Manager> music = Sound_Manager::instance;
  ASSERT_TRUE(music);
  ASSERT_TRUE(music->BG_audioSource->isPlaying());
  EXPECT_EQ(music->BG_audioSource->outputAudioMixerGroup, GameAudio::MusicGroup());
  // The clip is kept to show after the reload that the same track goes on, not merely that
  // something is playing.
  auto track = music->BG_audioSource->clip();
  // The pending load is left to the two steps below, so the switch happens inside the running loop
  // instead of being forced as in Load.
  ASSERT_TRUE(engine.LoadScene(2));
  engine.Step();
  engine.Step();
  EXPECT_EQ(Sound_Manager::instance.get(), music.get());
  // If the rebuilt scene left a manager of its own beside the surviving one, the count would be 2.
  EXPECT_EQ(engine.FindObjectsOfType<Sound_Manager>().size(), 1u);
  EXPECT_TRUE(music->BG_audioSource->isPlaying());
  EXPECT_EQ(music->BG_audioSource->clip(), track);
}

}  // namespace
