// The title scene, the first run and the main menu, through their controls, the store and the log.
#include "scenes/menu_scene.h"

#include "ads/AdController.h"
#include "platform/engine/log.h"
#include "scene_fixture.h"
#include "shell/AvatarSelection.h"
#include "shell/GameAudio.h"
#include "shell/GamePrefs.h"
#include "shell/Menumanager.h"
#include "shell/SoundHandler.h"
#include "shell/Sound_Manager.h"
#include "shell/UIMenu.h"

using namespace vb;

namespace {

class MenuSceneTest : public SceneTest {};

TEST_F(MenuSceneTest, TitleSceneOpensTheMenuAfterThreeSeconds) {
  Load(0);
  EXPECT_TRUE(Shown("/Canvas/Splash"));
  // The two waits bracket the three seconds: 2.9 s must still be the title, and 3.1 s in all must
  // be past it.
  Wait(2.9);
  EXPECT_EQ(engine.activeSceneIndex(), 0);
  Wait(0.2);
  EXPECT_EQ(engine.activeSceneName(), "MainMenu");
  EXPECT_TRUE(Shown("/Canvas/privacy")) << "a fresh store starts the first run";
}

TEST_F(MenuSceneTest, FirstRunFromAFreshStoreReachesTheMenu) {
  Load(1);
  EXPECT_TRUE(Shown("/Canvas/privacy"));
  EXPECT_FALSE(Shown("/Canvas/menuPanel"));
  Click("/Canvas/privacy/agree");
  EXPECT_EQ(GamePrefs::FirstTimeCheck(), 1);
  EXPECT_TRUE(Shown("/Canvas/fakeLaoding"));
  Wait(4.9);
  EXPECT_FALSE(Shown("/Canvas/avatar"));
  Wait(0.2);
  EXPECT_FALSE(Shown("/Canvas/fakeLaoding"));
  ASSERT_TRUE(Shown("/Canvas/avatar"));

  Click("/Canvas/avatar/Avatar3");  // locked: without an ad controller the video rewards at once
  EXPECT_EQ(GamePrefs::GetAvatar(2), 1);
  EXPECT_EQ(GamePrefs::PlayerAvatar(), 2);
  Click("/Canvas/avatar/ok");
  EXPECT_EQ(GamePrefs::FirstTimeCheck(), 2);
  Wait(5.1);
  ASSERT_TRUE(Shown("/Canvas/profile"));

  Get<InputField>("/Canvas/profile/playerName")->set_text("Robin");
  Get<InputField>("/Canvas/profile/playerAge")->set_text("12");
  Get<Dropdown>("/Canvas/profile/gender")->set_value(1);
  Click("/Canvas/profile/ok");
  EXPECT_EQ(GamePrefs::FirstTimeCheck(), 3);
  EXPECT_EQ(GamePrefs::PlayerName(), "Robin") << "stored with the step, before the loading";
  Wait(5.1);
  EXPECT_TRUE(Shown("/Canvas/menuPanel"));
  EXPECT_FALSE(Shown("/Canvas/profile"));
  EXPECT_EQ(GamePrefs::PlayerName(), "Robin");
  EXPECT_EQ(GamePrefs::PlayerAge(), "12");
  EXPECT_EQ(GamePrefs::PlayerGender(), 1);
  EXPECT_EQ(TextOf("/Canvas/menuPanel/playerName"), "Robin");
  ASSERT_TRUE(UIMenu::instance);
  EXPECT_EQ(Get<Image>("/Canvas/menuPanel/avatarBtn/playerAvatar")->sprite, UIMenu::instance->avatarSprites[2]);
}

// The step is stored before each loading, so a run killed during it opens the next screen.
TEST_F(MenuSceneTest, InterruptedFirstRunResumesAtTheNextScreen) {
  Load(1);
  Click("/Canvas/privacy/agree");
  Wait(1);
  Load(1);  // the app was killed and started again
  EXPECT_FALSE(Shown("/Canvas/privacy"));
  EXPECT_TRUE(Shown("/Canvas/avatar"));
  Click("/Canvas/avatar/ok");
  Wait(2);
  Load(1);
  EXPECT_TRUE(Shown("/Canvas/profile"));
  EXPECT_FALSE(Shown("/Canvas/avatar"));
  EXPECT_FALSE(Shown("/Canvas/menuPanel"));
  Get<InputField>("/Canvas/profile/playerName")->set_text("Robin");
  Click("/Canvas/profile/ok");
  Wait(2);
  Load(1);
  EXPECT_TRUE(Shown("/Canvas/menuPanel"));
  EXPECT_EQ(TextOf("/Canvas/menuPanel/playerName"), "Robin") << "the profile came with the step";
}

TEST_F(MenuSceneTest, ScreensOpenedFromTheMenuReturnAtOnceAndKeepTheStep) {
  GamePrefs::FirstTimeCheck(3);
  Load(1);
  ASSERT_TRUE(Shown("/Canvas/menuPanel"));
  // Each name gives the menu button ("avatarBtn"), the screen ("/Canvas/avatar") and the confirm
  // button, which is "agree" for privacy and "ok" for the other two.
  for (const char* screen : {"privacy", "avatar", "profile"}) {
    std::string s = screen;
    Click("/Canvas/menuPanel/" + s + "Btn");
    EXPECT_TRUE(Shown("/Canvas/" + s)) << s;
    EXPECT_FALSE(Shown("/Canvas/menuPanel")) << s;
    Click("/Canvas/" + s + (s == "privacy" ? "/agree" : "/ok"));
    // One frame beyond the click's own is enough. The first run would show five seconds of loading
    // here, and would also move the step, which has to stay at 3.
    engine.Step();
    EXPECT_TRUE(Shown("/Canvas/menuPanel")) << s;
    EXPECT_FALSE(Shown("/Canvas/fakeLaoding")) << s;
    EXPECT_EQ(GamePrefs::FirstTimeCheck(), 3) << s;
  }
}

// A typed name is shown as typed, markup and all, in this run and the next.
float Db(const char* parameter) {
  // A start value that no check expects, so a parameter that GetFloat leaves unwritten cannot pass
  // for 0 or -80.
  float db = 1234;
  GameAudio::Mixer()->GetFloat(parameter, db);
  return db;
}

// The stored switches hold from the title on; the menu's settings screen turns them as the game's does.
TEST_F(MenuSceneTest, StoredSwitchesHoldFromTheTitleAndTheMenusSettingsTurnThem) {
  GamePrefs::Music(0);
  // The mixer is set to full volume against the stored switch, so the -80 read below can only come
  // from the title scene applying the store.
  GameAudio::Mixer()->SetFloat("MusicVolume", 0);
  Load(0);
  EXPECT_FLOAT_EQ(Db("MusicVolume"), -80);
  EXPECT_FLOAT_EQ(Db("SoundVolume"), 0);
  GamePrefs::FirstTimeCheck(3);
  // Sound is switched off after the title has already applied its settings, so the menu scene has
  // to apply the store again by itself.
  GamePrefs::Sound(0);
  Load(1);
  EXPECT_FLOAT_EQ(Db("SoundVolume"), -80) << "before any settings screen ran";
  Click("/Canvas/menuPanel/settingBtn");
  ASSERT_TRUE(Shown("/Canvas/setting/soundButton/soundOffImg"));
  EXPECT_TRUE(Shown("/Canvas/setting/musicButton/musicOffImg"));
  // The switch was stored as 0, so one click must turn the stored value, the mixer level and the
  // picture together: 1, 0 dB and the "on" image.
  Click("/Canvas/setting/soundButton");
  EXPECT_EQ(GamePrefs::Sound(), 1);
  EXPECT_FLOAT_EQ(Db("SoundVolume"), 0);
  EXPECT_TRUE(Shown("/Canvas/setting/soundButton/soundOnImg"));
  Click("/Canvas/setting/musicButton");
  EXPECT_EQ(GamePrefs::Music(), 1);
  EXPECT_FLOAT_EQ(Db("MusicVolume"), 0);
  Click("/Canvas/setting/settingCloseBtn");
  EXPECT_FALSE(Shown("/Canvas/setting"));
  EXPECT_TRUE(Shown("/Canvas/menuPanel"));
}

// The menu has the game's sound players: the switches click and the music starts there and plays on into the game.
TEST_F(MenuSceneTest, MenuClicksAndItsMusicPlaysOnIntoTheGame) {
  GamePrefs::FirstTimeCheck(3);
  Load(1);
  Ref<Sound_Manager> music = Sound_Manager::instance;
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->BG_audioSource->isPlaying());
  auto* handler = engine.FindObjectOfType<SoundHandler>();
  ASSERT_TRUE(handler);
  Click("/Canvas/menuPanel/settingBtn");
  Click("/Canvas/setting/soundButton");
  EXPECT_EQ(handler->sfxSource->oneShotCount(), 1) << "the click";
  EXPECT_TRUE(engine.FindObjectOfType<AudioListener>());
  Load(2);
  engine.Step();
  EXPECT_EQ(Sound_Manager::instance.get(), music.get());
  EXPECT_EQ(engine.FindObjectsOfType<Sound_Manager>().size(), 1u);
  EXPECT_TRUE(music->BG_audioSource->isPlaying());
}

TEST_F(MenuSceneTest, TypedNamesAreShownAsPlainText) {
  GamePrefs::FirstTimeCheck(3);
  Load(1);
  Click("/Canvas/menuPanel/profileBtn");
  Get<InputField>("/Canvas/profile/playerName")->set_text("<b>Bo</b>");
  Click("/Canvas/profile/ok");
  engine.Step();
  auto* label = Get<Text>("/Canvas/menuPanel/playerName");
  EXPECT_EQ(label->text, "<b>Bo</b>");
  // The markup stays in the text because rich text is off on the label; with it on, "<b>Bo</b>"
  // would be drawn as a bold Bo.
  EXPECT_FALSE(label->supportRichText);
  Load(1);
  EXPECT_EQ(TextOf("/Canvas/menuPanel/playerName"), "<b>Bo</b>");
}

TEST_F(MenuSceneTest, UnlockAllTakesTwoVideosAndSingleUnlocksCountToo) {
  GamePrefs::FirstTimeCheck(3);
  Load(1);
  Click("/Canvas/menuPanel/avatarBtn");
  EXPECT_EQ(TextOf("/Canvas/avatar/unlockAll/Text"), "0/2");
  EXPECT_TRUE(Shown("/Canvas/avatar/Avatar5/Lock"));
  // With no ad controller the video rewards within the click. The first click only raises the
  // counter from 0/2 to 1/2 and opens no lock; the second opens them all and removes the button.
  Click("/Canvas/avatar/unlockAll");
  EXPECT_EQ(TextOf("/Canvas/avatar/unlockAll/Text"), "1/2");
  EXPECT_TRUE(Shown("/Canvas/avatar/Avatar5/Lock"));
  Click("/Canvas/avatar/unlockAll");
  EXPECT_FALSE(Shown("/Canvas/avatar/unlockAll"));
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(Shown("/Canvas/avatar/Avatar" + std::to_string(i) + "/Lock")) << i;
}

// An old store can hold a counter past the number of avatars: the next unlock still completes the set.
TEST_F(MenuSceneTest, AvatarCounterAboveTheCountStillUnlocksAll) {
  GamePrefs::FirstTimeCheck(3);
  // Nine is already beyond the six avatars, so a completion test that waited for the counter to
  // equal six would never be met. One more unlock has to count as complete.
  GamePrefs::AvatarCounter(9);
  Load(1);
  Click("/Canvas/menuPanel/avatarBtn");
  ASSERT_TRUE(Shown("/Canvas/avatar/unlockAll"));
  Click("/Canvas/avatar/Avatar2");
  EXPECT_EQ(GamePrefs::UnlockAvatar(), 2);
  EXPECT_FALSE(Shown("/Canvas/avatar/unlockAll"));
}

// The video can end after the player picked another avatar, or left the menu.
TEST_F(MenuSceneTest, LateAvatarRewardUnlocksTheAvatarItWasAskedFor) {
  GamePrefs::FirstTimeCheck(3);
  Load(1);
  Click("/Canvas/menuPanel/avatarBtn");
  // The reward is made now and run later, as when a video ends late. Index 4 is Avatar5, and it
  // must stay the target although the player taps Avatar1 in between.
  auto reward = Get<AvatarSelection>("/Canvas/avatar")->MakeAvatarReward(4);
  Click("/Canvas/avatar/Avatar1");
  reward();
  EXPECT_EQ(GamePrefs::GetAvatar(4), 1);
  EXPECT_EQ(GamePrefs::GetAvatar(1), 0);
  EXPECT_FALSE(Shown("/Canvas/avatar/Avatar5/Lock"));
  auto late = Get<AvatarSelection>("/Canvas/avatar")->MakeAvatarReward(5);
  // The menu scene is replaced before the callback runs, so the callback must manage with the
  // index it holds and the store, without the screen it came from. It also selects the avatar:
  // PlayerAvatar becomes 5.
  Load(2);
  late();
  EXPECT_EQ(GamePrefs::GetAvatar(5), 1);
  EXPECT_EQ(GamePrefs::PlayerAvatar(), 5);
}

// Each badge shows while the interstitial behind its control is switched on.
TEST_F(MenuSceneTest, AdBadgesFollowTheirRemoteSwitches) {
  // Pairs a static switch with the path of its badge. The pointer lets the loop write the real
  // switch before each load, since the badges are checked on a freshly built scene.
  struct Case {
    bool* flag;
    const char* badge;
  } cases[] = {
      {&ZorbRemoteConfig::Inter_Play_btn, "/Canvas/menuPanel/playBtn/playerAdText"},
      {&ZorbRemoteConfig::Inter_Setting, "/Canvas/menuPanel/settingBtn/settingAdText"},
      {&ZorbRemoteConfig::Inter_Privacy_Ok, "/Canvas/privacy/agree/privacyAdText"},
      {&ZorbRemoteConfig::Inter_Char_Select_pnl, "/Canvas/characterPanel/characterBack/characterBackAdText"},
  };
  GamePrefs::FirstTimeCheck(3);
  for (const Case& c : cases) {
    // On comes before off, so each switch is left off for later tests; the base TearDown resets
    // only Inter_Play_btn of these four.
    for (bool on : {true, false}) {
      *c.flag = on;
      Load(1);
      ASSERT_NE(At(c.badge), nullptr) << c.badge;
      // Reads the badge's own flag instead of Shown, because the privacy and character panels are
      // closed on the menu and would make their badges count as hidden either way.
      EXPECT_EQ(At(c.badge)->activeSelf(), on) << c.badge;
    }
  }
}

TEST_F(MenuSceneTest, PlayOpensTheCharacterScreenOnceAndConfirmLoadsTheGame) {
  GamePrefs::FirstTimeCheck(3);
  ZorbRemoteConfig::Inter_Play_btn = true;
  ZorbRemoteConfig::Inter_Char_Select_screen = true;
  Load(1);
  // A controller that shows nothing, so the interstitial requests reach the log.
  GameObject* ads = GameObject::Create("AdController");
  // The controller has to survive the change to scene 2, where the request log is still being
  // checked. For the same reason the test destroys it by hand at the end.
  Object::DontDestroyOnLoad(ads);
  AdController::instance = ads->AddComponent<AdController>();
  vb::Debug::SetFilter(vb::LogLevel::Info);  // the controller narrows it when created
  LogCapture log;
  Click("/Canvas/menuPanel/playBtn");
  EXPECT_TRUE(Shown("/Canvas/fakeLaoding"));
  Wait(2);
  Click("/Canvas/menuPanel/playBtn");  // pressed again while loading
  // With the clicks' own frames, this is about 5.08 s after the first press but only 3.07 s after
  // the second. The character screen can be open only if the second press did not restart the
  // loading.
  Wait(3.05);
  EXPECT_TRUE(Shown("/Canvas/characterPanel"));
  EXPECT_TRUE(Shown("/characterStand"));
  EXPECT_TRUE(Shown("/characterStand/Character1"));
  EXPECT_FALSE(Shown("/characterStand/Character2"));
  EXPECT_FALSE(Shown("/Canvas/menuPanel"));
  // Two presses, one request: the press during the loading must not ask for an interstitial again.
  EXPECT_EQ(log.Count("Inter Ad Placement: Inter_Play_btn"), 1);

  Wait(0.2);  // the screen's own start
  EXPECT_TRUE(Shown("/characterStand/Hand/Weapon1"));
  Click("/Canvas/characterPanel/characterParent/back");
  EXPECT_FALSE(Shown("/Canvas/characterPanel/characterParent"));
  EXPECT_TRUE(Shown("/Canvas/fakeLaoding"));
  Wait(1);
  // Invokes the event directly because the button is hidden by now and the fixture's Click would
  // fail on it. The handler itself therefore has to ignore a repeated confirm.
  Get<Button>("/Canvas/characterPanel/characterParent/back")->onClick.Invoke();  // a second confirm, as a stale tap
  Wait(4.1);
  EXPECT_EQ(engine.activeSceneIndex(), 2);
  EXPECT_EQ(log.Count("Inter Ad Placement: Inter_Char_Select_screen"), 1);
  // Long enough for a loading started by the second confirm to run out as well, so a late effect
  // of it would show up in the checks below.
  Wait(5.5);
  EXPECT_EQ(engine.activeSceneIndex(), 2);
  EXPECT_NE(At("/Player"), nullptr);
  Object::Destroy(ads);
}

TEST_F(MenuSceneTest, CharacterBackReturnsToTheMenu) {
  GamePrefs::FirstTimeCheck(3);
  Load(1);
  Click("/Canvas/menuPanel/playBtn");
  // Sits out the five-second loading that Play starts; before that the character screen and its
  // back button are not open.
  Wait(5.1);
  Click("/Canvas/characterPanel/characterBack");
  EXPECT_TRUE(Shown("/Canvas/menuPanel"));
  EXPECT_FALSE(Shown("/Canvas/characterPanel"));
  EXPECT_FALSE(Shown("/characterStand"));
}

TEST_F(MenuSceneTest, OutOfRangeAvatarAndGenderFallBackToTheFirstWithOneWarning) {
  // Step 2 opens the profile screen, where the gender list is read. The avatar picture is checked
  // on the menu panel even though that panel is closed.
  GamePrefs::FirstTimeCheck(2);
  GamePrefs::PlayerAvatar(99);
  GamePrefs::PlayerGender(7);
  LogCapture log;
  Load(1);
  // Further frames give repeated reads of the bad values a chance to log again; each warning must
  // still be counted once.
  Wait(0.5);
  ASSERT_TRUE(Shown("/Canvas/profile"));
  EXPECT_EQ(Get<Dropdown>("/Canvas/profile/gender")->value(), 0);
  ASSERT_TRUE(UIMenu::instance);
  EXPECT_EQ(Get<Image>("/Canvas/menuPanel/avatarBtn/playerAvatar")->sprite, UIMenu::instance->avatarSprites[0]);
  EXPECT_EQ(log.Count("Stored playerAvatar = 99 is out of range 0..5; using 0"), 1);
  EXPECT_EQ(log.Count("Stored playerGender = 7 is out of range 0..2; using 0"), 1);
}

// The held load stops at 0.9; the bar fills and the scene opens all the same.
TEST_F(MenuSceneTest, LoadingScreenActivatesAHeldLoadAndFillsItsBar) {
  GamePrefs::FirstTimeCheck(3);
  Load(1);
  GameObject* go = GameObject::Create("Loading");
  auto* m = go->AddComponent<Menumanager>();
  GameObject* screen = GameObject::Create("LoadingScreen");
  // Starts hidden, so the check after LoadScene proves that the call itself shows the screen.
  screen->SetActive(false);
  m->loadingScreen = screen;
  // The bar outlives the load, so its last value can be read in the next scene.
  Ref<Slider> slider = GameObject::Create("Slider")->AddComponent<Slider>();
  Object::DontDestroyOnLoad(slider->gameObject());
  m->loadingSlider = slider;
  m->LoadScene(2);
  EXPECT_TRUE(screen->activeSelf());
  // The limit of 600 ends the stepping if the held load is never let through; the slider checks
  // then run in the old scene.
  StepUntil([&] { return engine.activeSceneIndex() == 2; }, 600);
  ASSERT_TRUE(slider);
  // Progress is held at 0.9, yet the bar must end at 1.0, so the raw progress of a held load is
  // not enough as its final value.
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  Object::Destroy(slider->gameObject());
}

// A load that reports a hair past 0.9 (rounding, another engine) is let through too.
TEST_F(MenuSceneTest, LoadingScreenActivatesALoadPastNinetyPercent) {
  GamePrefs::FirstTimeCheck(3);
  Load(1);
  // No screen or slider is assigned this time, so the load must also work with both left empty.
  auto* m = GameObject::Create("Loading")->AddComponent<Menumanager>();
  m->LoadScene(2);
  ASSERT_TRUE(m->operation());
  // Shares ownership of the operation, because the load replaces the scene that holds the
  // Menumanager while the loop still reads the operation.
  std::shared_ptr<AsyncOperation> op = m->operation();
  for (int i = 0; i < 30 && engine.activeSceneIndex() != 2; ++i) {
    // Written before each step until the load is done, so the manager sees 0.95 where a held load
    // would report 0.9. A test for exactly 0.9 would never let the scene open.
    if (!op->isDone) op->progress = 0.95f;
    engine.Step();
  }
  EXPECT_EQ(engine.activeSceneIndex(), 2);
}

}  // namespace
