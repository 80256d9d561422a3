/*
 * Checks the sound and music switches from button to mixer, and a separate toggle that pauses the
 * audio listener. A click on a switch first requests the click effect, then stores the new state,
 * sets the mixer parameter to 0 or -80 dB and swaps the on and off pictures. The stored state is
 * applied on a panel's first frame, or without a panel through GameAudio::ApplyStoredSwitches. The
 * tests share one mixer, so the fixture clears both parameters before each of them.
 */
#include "shell/Settings.h"

#include <cmath>

#include "analytics/ZorbRemoteConfig.h"
#include "platform/engine/log.h"
#include "shell/GameAudio.h"
#include "shell/GamePrefs.h"
#include "shell/Settings_Panel.h"
#include "prefs_engine_fixture.h"

using namespace vb;

namespace {

// 12345 is no level a test expects, so a failed read cannot look like a right answer.
float Db(const std::string& parameter) {
  float db = 12345;
  EXPECT_TRUE(GameAudio::Mixer()->GetFloat(parameter, db));
  return db;
}

// Notes both switches at the moment the click effect is requested, packed as sound times 10 plus
// music: 11 is both on, 1 is sound off and music on. That tells whether the request came before
// the store.
struct Clicks {
  std::vector<int> soundStoredAtClick;
  void OnSfx(SFXClips c) {
    if (c == SFXClips::Click) soundStoredAtClick.push_back(GamePrefs::Sound() * 10 + GamePrefs::Music());
  }
};

struct PanelLog {
  std::vector<Panels> shown;
  void HandlePanel(bool, Panels p) { shown.push_back(p); }
};

class SettingsPanelTest : public PrefsEngineTest {
 protected:
  void SetUp() override {
    PrefsEngineTest::SetUp();
    GameAudio::Mixer()->ClearFloat("SoundVolume");
    GameAudio::Mixer()->ClearFloat("MusicVolume");
  }
  // Wires by hand the references the panel needs. The panel applies the stored switches on its
  // first frame, so a test has to step the engine before it looks at volumes or pictures.
  Settings* MakePanel() {
    GameObject* go = GameObject::Create("Settings");
    auto* s = go->AddComponent<Settings>();
    s->audioMixer = GameAudio::Mixer();
    s->soundButton = CreateButton(go->transform(), "soundButton", "");
    s->musicButton = CreateButton(go->transform(), "musicButton", "");
    auto icon = [&](const char* name) {
      Image* img = CreateImage(go->transform(), name, Color::White());
      // Not square, so swapped sides would show in the size check.
      img->sprite = Sprite::Create(128, 96);
      return img;
    };
    s->soundOnImg = icon("soundOnImg");
    s->soundOffImg = icon("soundOffImg");
    s->musicOnImg = icon("musicOnImg");
    s->musicOffImg = icon("musicOffImg");
    s->back = CreateButton(go->transform(), "back", "");
    return s;
  }
};

TEST_F(SettingsPanelTest, SwitchRequestsTheClickThenStoresAndSetsTheVolume) {
  struct Case {
    const char* parameter;
    bool music;
  } cases[] = {{"SoundVolume", false}, {"MusicVolume", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    Settings* s = MakePanel();
    Clicks clicks;
    EventManager::PlaySFX += Bind<&Clicks::OnSfx>(&clicks);
    engine.Step();
    EXPECT_FLOAT_EQ(Db(c.parameter), 0);
    Button* button = c.music ? s->musicButton.get() : s->soundButton.get();
    Image* on = c.music ? s->musicOnImg.get() : s->soundOnImg.get();
    Image* off = c.music ? s->musicOffImg.get() : s->soundOffImg.get();
    EXPECT_TRUE(on->gameObject()->activeSelf());
    EXPECT_FALSE(off->gameObject()->activeSelf());

    ASSERT_TRUE(button->Click());
    EXPECT_EQ(clicks.soundStoredAtClick, std::vector<int>{11}) << "the click is asked for before the switch flips";
    EXPECT_EQ(c.music ? GamePrefs::Music() : GamePrefs::Sound(), 0);
    EXPECT_FLOAT_EQ(Db(c.parameter), -80);
    EXPECT_FALSE(on->gameObject()->activeSelf());
    EXPECT_TRUE(off->gameObject()->activeSelf());
    EXPECT_EQ(off->rectTransform()->sizeDelta, (Vector2{128, 96})) << "sized to its sprite";

    // Also gives the next case the start with both switches on that its 11 depends on.
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(c.music ? GamePrefs::Music() : GamePrefs::Sound(), 1);
    EXPECT_FLOAT_EQ(Db(c.parameter), 0);
    EXPECT_TRUE(on->gameObject()->activeSelf());
    EXPECT_FALSE(off->gameObject()->activeSelf());
    // The handler is bound to an object local to this pass, so it has to go before that object
    // does.
    EventManager::PlaySFX.Clear();
    Object::Destroy(s->gameObject());
    engine.Step();
  }
}

// The switches belong to the player: after a restart they hold from the
// first frame of any scene, before a settings panel has ever run.
TEST_F(SettingsPanelTest, SwitchesSurviveARestartAndApplyAtSceneStart) {
  Settings* s = MakePanel();
  engine.Step();
  s->soundButton->Click();
  s->musicButton->Click();
  // Had the click not stored 0, the restart below would prove nothing.
  ASSERT_EQ(GamePrefs::Sound(), 0);

  ReopenStore();
  GameAudio::Mixer()->ClearFloat("SoundVolume");  // a new run's mixer starts at 0 dB
  GameAudio::Mixer()->ClearFloat("MusicVolume");
  EXPECT_EQ(GamePrefs::Sound(), 0);
  EXPECT_EQ(GamePrefs::Music(), 0);
  GameAudio::ApplyStoredSwitches();
  EXPECT_FLOAT_EQ(Db("SoundVolume"), -80);
  EXPECT_FLOAT_EQ(Db("MusicVolume"), -80);

  // Applying must also bring a silenced parameter back up.
  GamePrefs::Music(1);
  GameAudio::ApplyStoredSwitches();
  EXPECT_FLOAT_EQ(Db("MusicVolume"), 0);
}

TEST_F(SettingsPanelTest, FirstFrameAppliesTheStoredSwitches) {
  // Only sound is off, so mixing up the two switches would show.
  GamePrefs::Sound(0);
  Settings* s = MakePanel();
  engine.Step();
  EXPECT_FLOAT_EQ(Db("SoundVolume"), -80);
  EXPECT_FLOAT_EQ(Db("MusicVolume"), 0);
  EXPECT_TRUE(s->soundOffImg->gameObject()->activeSelf());
  EXPECT_TRUE(s->musicOnImg->gameObject()->activeSelf());
}

// 20 log10(0) is minus infinity: a level of 0 (or less, or NaN) is silence.
TEST_F(SettingsPanelTest, LevelsClampBeforeTheLogarithm) {
  // 0.0001 is the floor: 20 log10(0.0001) is -80, and lower levels end there too. 0.5 gives about
  // -6.02.
  struct Case {
    float vol, db;
  } cases[] = {{1, 0}, {0.0001f, -80}, {0, -80}, {-1, -80}, {NAN, -80}, {0.5f, -6.0206f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vol);
    float db = GameAudio::ToDecibels(c.vol);
    EXPECT_TRUE(std::isfinite(db));
    EXPECT_NEAR(db, c.db, 1e-3f);
  }
  Settings* s = MakePanel();
  s->SetMusicMixer(0);
  EXPECT_FLOAT_EQ(Db("MusicVolume"), -80);
  // The setter works through the panel's own reference. SetUp cleared the parameter and this panel
  // has had no frame, so 0 means untouched; a write would have left about -6.
  s->audioMixer.reset();
  s->SetSoundMixer(0.5f);  // no mixer: nothing happens
  EXPECT_FLOAT_EQ(Db("SoundVolume"), 0);
}

TEST_F(SettingsPanelTest, OpenShowsTheMediumRectangleAndBackReturnsToTheHud) {
  PanelLog hub;
  EventManager::HandlePanel += Bind<&PanelLog::HandlePanel>(&hub);
  Settings* s = MakePanel();
  engine.Step();
  LogCapture log;
  s->Init();
  EXPECT_TRUE(log.Contains("======================= Show Max MREC ======================="));
  // The flag is shared state and is put back by hand. The back button has to lead to the Gameplay
  // panel with it set, too.
  ZorbRemoteConfig::Inter_Setting = true;
  s->back->Click();
  ZorbRemoteConfig::Inter_Setting = false;
  EXPECT_EQ(hub.shown, std::vector<Panels>{Panels::Gameplay});
  EXPECT_TRUE(log.Contains("======================= Hide Max MRec ======================="));
}

// Unlike the switches above, this toggle leaves mixer and store alone. The second call also leaves
// the audio unpaused for later tests.
TEST_F(SettingsPanelTest, AudioPauseToggleFlipsPictureAndPause) {
  auto on = Sprite::Create(4, 4), off = Sprite::Create(4, 4);
  GameObject* go = GameObject::Create("ToggleSoundBtn");
  auto* t = go->AddComponent<Settings_Panel>();
  t->Onsprite = on;
  t->OffSprite = off;
  t->SoundTgl_img = go->AddComponent<Image>();
  engine.Step();
  EXPECT_EQ(t->SoundTgl_img->sprite, on);
  EXPECT_FALSE(AudioListener::pause());
  t->ToggleSoundBtn();
  EXPECT_EQ(t->SoundTgl_img->sprite, off);
  EXPECT_TRUE(AudioListener::pause());
  t->ToggleSoundBtn();
  EXPECT_EQ(t->SoundTgl_img->sprite, on);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_EQ(GamePrefs::Sound(), 1) << "nothing is stored";
}

}  // namespace
