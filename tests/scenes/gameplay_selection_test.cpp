// Characters and weapons chosen and unlocked by video, in the menu and during play.
#include <functional>
#include <vector>

#include "scene_fixture.h"
#include "shell/CharacterSelection.h"
#include "shell/CharacterShopButtonHandler.h"
#include "shell/GamePrefs.h"
#include "shell/Gameplay.h"
#include "shell/CharacterSelectionGameplay.h"
#include "shell/MainManager.h"
#include "shell/WeaponSelection.h"

using namespace vb;

namespace {

// Menu tests start from scene 1 and play tests from scene 2. Character and weapon objects are
// named from 1 while the store counts from 0, so Character3 is index 2 in GamePrefs.
class SelectionTest : public SceneTest {
 protected:
  // During play the HUD's control opens the screen, as a player does.
  template <class T>
  T* OpenFromHud(const std::string& control, const std::string& panel) {
    // The returned component belongs to the loaded scene, so a test that loads again has to open
    // the screen again for a new pointer.
    Click("/Canvas/Gameplay/" + control);
    EXPECT_TRUE(Shown("/Canvas/" + panel)) << panel;
    return Get<T>("/Canvas/" + panel);
  }
  void OpenMenuCharacterScreen() {
    // Step 3 marks the first run as finished; with a lower one the menu scene would open a
    // first-run screen in place of the menu.
    GamePrefs::FirstTimeCheck(3);
    Load(1);
    Click("/Canvas/menuPanel/playBtn");
    // The loading screen after play takes about five seconds; the rest is margin for the character
    // screen's own start.
    Wait(5.2);
  }
  // The figure the hub's character display shows on the player.
  std::string ShownFigure() {
    // Missing pieces come back as readable names, so a failed comparison says what was absent
    // instead of crashing on a null.
    if (!MainManager::instance || !MainManager::instance->characterSelectionGameplay) return "<no hub>";
    GameObject* shown = MainManager::instance->characterSelectionGameplay->activePlayer.get();
    return shown ? shown->name() : "<none>";
  }
  // A recorder and not the game's hub: it notes the panels asked for in order and drops the flag
  // that says whether the previous one is hidden.
  struct Hub {
    std::vector<Panels> shown;
    void HandlePanel(bool, Panels p) { shown.push_back(p); }
  };
};

const std::string kMenuSlots = "/Canvas/characterPanel/characterParent/";

TEST_F(SelectionTest, CharacterUnlockedByVideoInTheMenu) {
  OpenMenuCharacterScreen();
  const std::string slot = kMenuSlots + "Character2/";
  EXPECT_EQ(TextOf(slot + "rewardedText"), "0/2");
  Click(kMenuSlots + "Character2");  // locked: previewed, not confirmable
  EXPECT_TRUE(Shown("/characterStand/Character2"));
  EXPECT_FALSE(Shown(kMenuSlots + "back"));
  // A preview changes the figure on the stand but leaves the screen's current character alone, so
  // a locked figure is not taken as the choice.
  EXPECT_EQ(Get<CharacterSelection>("/Canvas/characterPanel")->currentCharacter, 0);

  // With no ad controller the video rewards at once. The first lifts the count to 1 of 2 and
  // leaves the status at 0; the second reaches 2, unlocks the character and also selects it.
  Click(slot + "watchVideo");
  EXPECT_EQ(TextOf(slot + "rewardedText"), "1/2");
  EXPECT_EQ(GamePrefs::GetCharacterStatus(1), 0);
  Click(slot + "watchVideo");
  EXPECT_EQ(TextOf(slot + "rewardedText"), "2/2");
  EXPECT_EQ(GamePrefs::GetCharacterStatus(1), 1);
  EXPECT_EQ(GamePrefs::CurrentCharacter(), 1);
  EXPECT_FALSE(Shown(slot + "watchVideo"));
  EXPECT_TRUE(Shown(kMenuSlots + "back"));
  auto* cs = Get<CharacterSelection>("/Canvas/characterPanel");
  EXPECT_EQ(cs->currentCharacter, 1);
  // Three slots for three states: the new choice is highlighted, the earlier one falls back to
  // plain unlocked, and an untouched one stays locked.
  EXPECT_EQ(Get<Image>(kMenuSlots + "Character2")->sprite, cs->highlihgtedSprite);
  EXPECT_EQ(Get<Image>(kMenuSlots + "Character1")->sprite, cs->unlockedSprite);
  EXPECT_EQ(Get<Image>(kMenuSlots + "Character3")->sprite, cs->lockedSprite);

  Click(kMenuSlots + "back");
  Wait(5.1);
  ASSERT_EQ(engine.activeSceneIndex(), 2);
  engine.Step();
  EXPECT_EQ(ShownFigure(), "Character2");
  EXPECT_TRUE(Shown("/Player/Character2"));
  EXPECT_FALSE(Shown("/Player/Character1"));
}

// A stored count above the requirement (raised by world pickups, or an old store) unlocks with the next video.
TEST_F(SelectionTest, CountAboveTheRequirementUnlocksWithTheNextVideo) {
  GamePrefs::SetCharacterRewardedCounter(3, 9);  // Character4 needs 3
  OpenMenuCharacterScreen();
  EXPECT_EQ(TextOf(kMenuSlots + "Character4/rewardedText"), "9/3");
  // The video takes the count from 9 to 10 against a requirement of 3, so the unlock has to test
  // for at least the requirement; a test for equality would miss it for good.
  Click(kMenuSlots + "Character4/watchVideo");
  EXPECT_EQ(GamePrefs::GetCharacterStatus(3), 1);
  EXPECT_EQ(GamePrefs::CurrentCharacter(), 3);
  EXPECT_EQ(TextOf(kMenuSlots + "Character4/rewardedText"), "10/3");
}

// The reward can come after the player picked another one and even left the scene.
TEST_F(SelectionTest, LateRewardCreditsTheCharacterItWasAskedFor) {
  OpenMenuCharacterScreen();
  // The reward is held back as a callable to stand for a video still playing. It has to carry its
  // own index, 2, because the click on Character5 moves the selection to 4 before it runs.
  auto reward = Get<CharacterShopButtonHandler>(kMenuSlots + "Character3")->MakeReward();
  Click(kMenuSlots + "Character5");
  reward();
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(2), 1);
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(4), 0);
  Load(2);
  // The second call goes from 1 to 2 and unlocks, with the scene that held the button already
  // replaced. The callable may therefore rely on the store but not on its handler being alive.
  reward();  // its button is gone now
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(2), 2);
  EXPECT_EQ(GamePrefs::GetCharacterStatus(2), 1);
  EXPECT_EQ(GamePrefs::GetCharacterStatus(4), 0);
  EXPECT_EQ(GamePrefs::CurrentCharacter(), 2);
}

TEST_F(SelectionTest, CharacterUnlockedDuringPlayStopsTimeUntilConfirmed) {
  Load(2);
  Hub hub;
  // Added beside the real hub's handler, so the panels still open while their order is recorded.
  EventManager::HandlePanel += Bind<&Hub::HandlePanel>(&hub);
  EXPECT_TRUE(Shown("/Player/Character1"));
  int figures = 0;
  // Hand is left out because it carries the weapon. Counting the active children finds a second
  // figure left on, which a check of Character1 alone would miss.
  for (Transform* c : At("/Player")->transform()->children()) figures += c->gameObject()->activeSelf() &&
                                                                          c->gameObject()->name() != "Hand";
  EXPECT_EQ(figures, 1) << "one figure on the player";
  OpenFromHud<CharacterSelection>("character", "Character");
  EXPECT_EQ(engine.timeScale(), 0);
  const std::string slot = "/Canvas/Character/characterParent/Character3/";
  Click(slot + "watchVideo");
  Click(slot + "watchVideo");
  EXPECT_EQ(GamePrefs::GetCharacterStatus(2), 1);
  EXPECT_TRUE(Shown("/Player/Character3")) << "the preview is the player";
  // Time has to stay stopped after the unlock as well; confirming with back is what starts it.
  Wait(1);
  EXPECT_EQ(engine.timeScale(), 0);
  Click("/Canvas/Character/characterParent/back");
  EXPECT_EQ(engine.timeScale(), 1);
  // One request from the HUD's control and one from back: the two videos in between raise no
  // panel.
  EXPECT_EQ(hub.shown, (std::vector<Panels>{Panels::Character, Panels::Gameplay}));
  EXPECT_FALSE(Shown("/Canvas/Character"));
  EXPECT_TRUE(Shown("/Canvas/Gameplay"));
  EXPECT_EQ(ShownFigure(), "Character3");
  EXPECT_EQ(GamePrefs::CurrentCharacter(), 2);
}

// However the screen goes (its back, or a panel raised over it: the complete panel
// after PLACE ALL, the settings panel), a locked preview is not kept on the player.
TEST_F(SelectionTest, ClosingThePanelWithoutConfirmingPutsTheStoredFigureBack) {
  struct Way {
    const char* name;
    std::function<void(CharacterSelection*)> close;
  };
  // The first row calls Back() directly because the locked preview hides the back control. The
  // other two raise a panel over the screen, so the figure must be restored by the closing itself
  // and not by the button.
  const Way ways[] = {
      {"its back", [](CharacterSelection* cs) { cs->Back(); }},
      {"the complete panel", [](CharacterSelection*) { EventManager::HandlePanel(true, Panels::Complete); }},
      {"the settings panel", [](CharacterSelection*) { EventManager::HandlePanel(true, Panels::Settings); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // A fresh scene for each way, so a figure restored by one cannot make the next one pass.
    Load(2);
    auto* cs = OpenFromHud<CharacterSelection>("character", "Character");
    Click("/Canvas/Character/characterParent/Character7");
    EXPECT_TRUE(Shown("/Player/Character7"));
    EXPECT_FALSE(Shown("/Canvas/Character/characterParent/back"));
    way.close(cs);
    engine.Step();
    EXPECT_FALSE(Shown("/Canvas/Character"));
    // The preview did not touch the store, so the figure to put back is index 0, Character1.
    EXPECT_EQ(GamePrefs::CurrentCharacter(), 0);
    EXPECT_EQ(ShownFigure(), "Character1");
    EXPECT_TRUE(Shown("/Player/Character1"));
    EXPECT_FALSE(Shown("/Player/Character7"));
    EXPECT_EQ(engine.timeScale(), 1);
  }
}

// The screen is left by its own control: the keys that open other panels wait, so the
// world is not left stopped behind another panel with the last preview on the player.
TEST_F(SelectionTest, KeysThatOpenOtherPanelsWaitWhileTheScreenIsOpen) {
  Load(2);
  OpenFromHud<CharacterSelection>("character", "Character");
  Click("/Canvas/Character/characterParent/Character7");
  // Press and release take a frame each, and the panels are checked after both keys, so one opened
  // by either would still show up below.
  for (KeyCode k : {KeyCode::Alpha1, KeyCode::B}) {
    Input::QueueKey(k, true);
    engine.Step();
    Input::QueueKey(k, false);
    engine.Step();
  }
  EXPECT_TRUE(Shown("/Canvas/Character"));
  EXPECT_FALSE(Shown("/Canvas/BuildModel"));
  EXPECT_FALSE(Shown("/Canvas/PlaceModel"));
  EXPECT_EQ(engine.timeScale(), 0);
  // Character7 is locked and hides the back control; choosing the unlocked Character1 brings it
  // back, which makes it possible to leave the screen.
  Click("/Canvas/Character/characterParent/Character1");
  Click("/Canvas/Character/characterParent/back");
  EXPECT_TRUE(Shown("/Player/Character1"));
  EXPECT_FALSE(Shown("/Player/Character7"));
  EXPECT_EQ(engine.timeScale(), 1);
}

TEST_F(SelectionTest, WeaponUnlockedByVideoDuringPlayIsCarried) {
  Load(2);
  EXPECT_TRUE(Shown("/Player/Hand/Weapon1"));
  int pickupsRefreshed = 0;
  // Bind needs a member function and an object, so the count is reached through a small struct.
  struct Counter {
    int* n;
    void Bump() { ++*n; }
  } counter{&pickupsRefreshed};
  EventManager::UpdateWeaponVideoCounter += Bind<&Counter::Bump>(&counter);
  OpenFromHud<WeaponSelection>("weapon", "Weapon");
  EXPECT_EQ(engine.timeScale(), 1) << "the weapon screen does not stop the world";
  const std::string slot = "/Canvas/Weapon/weaponParent/Weapon3/";
  EXPECT_EQ(TextOf(slot + "rewardedText"), "0/2");
  Click(slot + "watchVideo");
  Click(slot + "watchVideo");
  EXPECT_EQ(GamePrefs::GetWeaponStatus(2), 1);
  EXPECT_EQ(Get<WeaponSelection>("/Canvas/Weapon")->currentWeapon, 2);
  Click("/Canvas/Weapon/weaponParent/back");
  // Removed with the same method and object it was added with, before the local counter goes out
  // of scope and leaves the static event with a dangling target.
  EventManager::UpdateWeaponVideoCounter -= Bind<&Counter::Bump>(&counter);
  // Two videos and a confirmation raise the event once in total, not once per video.
  EXPECT_EQ(pickupsRefreshed, 1);
  EXPECT_EQ(GamePrefs::CurrentWeapon(), 2);
  EXPECT_TRUE(Shown("/Player/Hand/Weapon3"));
  EXPECT_FALSE(Shown("/Player/Hand/Weapon1"));
  EXPECT_TRUE(Shown("/Canvas/Gameplay"));
  EXPECT_FALSE(Shown("/Canvas/Weapon"));
}

TEST_F(SelectionTest, FirstPersonViewHidesTheFigureButKeepsTheWeapon) {
  Load(2);
  Click("/Canvas/Gameplay/fps");
  EXPECT_FALSE(Shown("/Player/Character1"));
  // The hand is a sibling of the figure under the player, so hiding the figure does not take the
  // weapon with it.
  EXPECT_TRUE(Shown("/Player/Hand/Weapon1"));
  Click("/Canvas/Gameplay/fps");
  EXPECT_TRUE(Shown("/Player/Character1"));
}

// The screen previews the figure even in first-person view; back in play it is hidden again.
TEST_F(SelectionTest, FirstPersonViewStaysAfterTheCharacterScreen) {
  Load(2);
  Click("/Canvas/Gameplay/fps");
  OpenFromHud<CharacterSelection>("character", "Character");
  EXPECT_TRUE(Shown("/Player/Character1")) << "previewed";
  Click("/Canvas/Character/characterParent/back");
  EXPECT_FALSE(Shown("/Player/Character1"));
  // This click turns first person off, which shows that the mode outlasted the character screen;
  // had the screen reset it, the click would hide the figure instead.
  Click("/Canvas/Gameplay/fps");
  EXPECT_TRUE(Shown("/Player/Character1"));
}

TEST_F(SelectionTest, OutOfRangeCharacterAndWeaponFallBackToTheFirstWithOneWarning) {
  // One value lies above its range and the other below, so both ends of the check are tried.
  GamePrefs::CurrentCharacter(42);
  GamePrefs::CurrentWeapon(-3);
  // Made before the load, because the warnings come while the scene reads the store.
  LogCapture log;
  Load(2);
  engine.Step();
  EXPECT_TRUE(Shown("/Player/Character1"));
  EXPECT_TRUE(Shown("/Player/Hand/Weapon1"));
  EXPECT_EQ(log.Count("Stored currentCharacter = 42 is out of range 0..9; using 0"), 1);
  EXPECT_EQ(log.Count("Stored currentWeapon = -3 is out of range 0..5; using 0"), 1);
  // Opening both screens after this reads both bad values again, so silence from here on shows
  // that the warning is not repeated by another reader.
  log.Clear();
  OpenFromHud<CharacterSelection>("character", "Character");
  EXPECT_EQ(Get<CharacterSelection>("/Canvas/Character")->currentCharacter, 0);
  // The fallback counts as a proper choice: index 0 is unlocked, so the screen can be confirmed.
  EXPECT_TRUE(Shown("/Canvas/Character/characterParent/back"));
  Click("/Canvas/Character/characterParent/back");
  OpenFromHud<WeaponSelection>("weapon", "Weapon");
  Click("/Canvas/Weapon/weaponParent/back");
  int again = 0;
  for (const LogLine& l : log.Lines()) again += l.text.find("is out of range") != std::string::npos;
  EXPECT_EQ(again, 0) << "one warning per key for the run";
}

// The figures stand on the player's feet and the weapon's grip sits in the right hand.
TEST_F(SelectionTest, FiguresStandOnTheFeetWithTheWeaponInTheHand) {
  Load(2);
  GameObject* player = At("/Player");
  Vector3 feet = player->transform()->position();
  Transform* fig = At("/Player/Character1")->transform();
  // Cell point (8, 0, 6) of the figure grid is its pivot.
  Vector3 pivot = fig->TransformPoint({-0.5f, -0.5f, -0.5f});
  EXPECT_NEAR((pivot - feet).Magnitude(), 0, 1e-4f);
  Transform* w = At("/Player/Hand/Weapon1")->transform();
  // Grip and tip share x and z and lie at 1.5 and 10.5 on the weapon's own y axis, so their
  // difference is the handle's direction once both are in world space.
  Vector3 grip = w->TransformPoint({-0.5f, 1.5f, -0.5f});
  // Given in the player's space, so the expected hand follows the player's position and turn.
  Vector3 hand = player->transform()->TransformPoint({0.4f, 0.6f, 0});
  EXPECT_NEAR((grip - hand).Magnitude(), 0, 1e-4f);
  // The handle points forward.
  Vector3 tip = w->TransformPoint({-0.5f, 10.5f, -0.5f});
  // Compares along world z, so it relies on the player facing that way when the scene starts.
  EXPECT_GT((tip - grip).z, 0.5f);
}

}  // namespace
