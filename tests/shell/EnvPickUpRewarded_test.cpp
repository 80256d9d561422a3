/*
 * Walks a player box in and out of a reward zone and checks the bar, the texts, the stored counts
 * and the unlocks that follow. Standing in the zone fills the bar; once full, the zone asks for a
 * video one frame later, and the reward raises the count in GamePrefs until the required number
 * unlocks the item. The fixture stores the count first, builds the zone inactive, attaches
 * listeners and then wakes it. Tests run one step before the player enters, so the zone has read
 * its count by then. Times are worked out at 60 frames a second.
 */
#include "shell/EnvPickUpRewarded.h"

#include "ads/AdController.h"
#include "ads/AdController_fixture.h"
#include "platform/engine/log.h"
#include "shell/CharacterEnvPickUpRewarded.h"
#include "shell/GamePrefs.h"
#include "shell/WeaponEnvPickUpRewarded.h"
#include "prefs_engine_fixture.h"

using namespace vb;

namespace {

// Compared with the captured log, so both texts must match what the zone writes, character for
// character.
constexpr const char* kFillComplete = "[EnvRewardedTrigger] Fill complete. Showing rewarded ad...";
constexpr const char* kGranted = "[EnvRewardedTrigger] Reward granted!";

// A zone at the origin with its bar, texts and display models, and a player
// box that walks in and out of it.
class RewardZoneTest : public PrefsEngineTest {
 protected:
  template <class Zone>
  Zone* MakeZone(int models, auto&& setup) {
    GameObject* go = GameObject::Create("zone");
    go->SetActive(false);  // set up before it wakes, as a scene does
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // The box reaches 1.5 from the origin on each side, so a player at x = 0 is inside it and one
    // at x = 20 is well clear.
    box->size = {3, 3, 3};
    auto* zone = go->AddComponent<Zone>();
    zone->fillBar = GameObject::Create("fillBar")->AddComponent<Image>();
    zone->progressText = GameObject::Create("progressText")->AddComponent<Text>();
    zone->Stats_txt = GameObject::Create("Stats_txt")->AddComponent<Text>();
    for (int i = 0; i < models; ++i) display.emplace_back(GameObject::Create("model" + std::to_string(i)));
    // Runs after the shared parts and models exist but before the zone wakes, so a test can set
    // its item, duration and models in time for the zone's first look at them.
    setup(zone);
    // Attached before the zone is switched on, so a grant on its very first frame is counted too.
    zone->onFillStart.AddListener([this] { ++starts; });
    zone->onFillInterrupted.AddListener([this] { ++interrupts; });
    zone->onRewardGranted.AddListener([this] { ++granted; });
    go->SetActive(true);
    player = GameObject::Create("Player");
    player->set_tag("Player");
    player->AddComponent<BoxCollider>();
    // Moved away before any step runs. Left where it was created, the player would start inside
    // the zone and trigger an entry the test did not ask for.
    player->transform()->set_position({20, 0, 0});
    return zone;
  }
  // Character6 has index 5, so the stored keys, the model list and the name "Fox" all use 5. The
  // count is written first because the zone shows it on its first frame.
  CharacterEnvPickUpRewarded* Fox(int storedCount, float fillDuration = 3) {
    GamePrefs::SetCharacterRewardedCounter(5, storedCount);
    return MakeZone<CharacterEnvPickUpRewarded>(10, [&](CharacterEnvPickUpRewarded* z) {
      z->characterName = Character::Character6;
      z->fillDuration = fillDuration;
      z->characters = display;
    });
  }
  void Enter() { player->transform()->set_position({0, 0, 0}); }
  void Leave() { player->transform()->set_position({20, 0, 0}); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step();
  }
  // In, until the reward came back (or the zone gave up), and out again.
  void WalkThrough(EnvPickUpRewarded* zone) {
    Enter();
    // Lets the zone notice the player and start filling. Without this step isFilling would still
    // be false and the wait below could end at once.
    engine.Step();
    StepUntil([&] { return !zone->isFilling(); }, 1000);
    // Leaving, with a step to register it, makes the next call a new entry; a zone gives one video
    // per entry.
    Leave();
    engine.Step();
  }

  std::vector<Ref<GameObject>> display;
  GameObject* player = nullptr;
  int starts = 0, interrupts = 0, granted = 0;
  LogCapture log;
  PopupRecorder popups;
};

TEST_F(RewardZoneTest, FirstFrameShowsTheItemItsNameAndTheStoredCount) {
  auto* zone = Fox(1);
  engine.Step();
  // Exactly one model may show, the one at the zone's index; the other nine are hidden.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(display[i]->activeSelf(), i == 5) << i;
  EXPECT_EQ(zone->Stats_txt->text, "Fox");
  EXPECT_EQ(zone->progressText->text, "1/3");
  EXPECT_EQ(zone->videosWatched, 1);
  EXPECT_FLOAT_EQ(zone->fillBar->fillAmount(), 0);
  EXPECT_EQ(granted, 0);
  EXPECT_EQ(zone->videosRequired, 3);
  ASSERT_EQ(zone->characterNames.size(), 10u);
  EXPECT_EQ(zone->characterNames[4], "Crab Clowm");
}

TEST_F(RewardZoneTest, StandingInTheZoneFillsTheBarAndCountsOneVideo) {
  auto* zone = Fox(1);
  engine.Step();
  Enter();
  engine.Step();
  EXPECT_EQ(starts, 1);
  // With the entry step this makes 90 frames, or 1.5 of the 3 seconds.
  Frames(89);
  EXPECT_NEAR(zone->fillBar->fillAmount(), 0.5f, 0.02f) << "half of the three seconds";
  EXPECT_FALSE(log.Contains(kFillComplete));
  // 90 frames are already spent, so about 91 more reach frame 181: 180 to fill the bar and one to
  // ask. This test sets up no ad controller, and the count still goes up.
  int frames = StepUntil([&] { return GamePrefs::GetCharacterRewardedCounter(5) == 2; }, 200);
  EXPECT_NEAR(frames, 91, 2) << "full after about 180 frames, the video one frame later";
  EXPECT_EQ(log.Count(kFillComplete), 1);
  EXPECT_EQ(zone->progressText->text, "2/3");
  EXPECT_EQ(popups.messages, std::vector<std::string>{"Fox videos watched 2/3"});
  EXPECT_FLOAT_EQ(zone->fillBar->fillAmount(), 0) << "the bar empties after the reward";
  EXPECT_FALSE(zone->adIsInProgress());
  // Five more seconds would be enough to fill the three-second bar again if staying inside
  // restarted it.
  Frames(300);
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(5), 2) << "one video per entry, however long the player stays";
}

TEST_F(RewardZoneTest, LeavingBeforeTheBarIsFullEmptiesItAndAsksForNothing) {
  auto* zone = Fox(0);
  engine.Step();
  Enter();
  Frames(1 + 174);  // 2.9 s of filling
  EXPECT_GT(zone->fillBar->fillAmount(), 0.9f);
  Leave();
  engine.Step();
  EXPECT_FLOAT_EQ(zone->fillBar->fillAmount(), 0);
  EXPECT_EQ(interrupts, 1);
  EXPECT_FALSE(zone->isFilling());
  Frames(300);
  EXPECT_FALSE(log.Contains(kFillComplete));
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(5), 0);

  // Every entry starts from empty.
  Enter();
  // 31 of 180 frames is about 0.17. Had the earlier progress been kept, the bar would be nearly
  // full, as it stood at about 0.97 when the player left.
  Frames(31);
  EXPECT_NEAR(zone->fillBar->fillAmount(), 31.0f / 180, 0.01f);
}

TEST_F(RewardZoneTest, BarStandsStillAtTimeScaleZero) {
  auto* zone = Fox(0);
  engine.Step();
  Enter();
  Frames(60);
  float before = zone->fillBar->fillAmount();
  engine.set_timeScale(0);
  // Ten seconds of frames at time scale zero, more than three times the fill duration, so a bar
  // running on unscaled time would have finished.
  Frames(600);
  EXPECT_FLOAT_EQ(zone->fillBar->fillAmount(), before);
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(5), 0);
  engine.set_timeScale(1);
  StepUntil([&] { return GamePrefs::GetCharacterRewardedCounter(5) == 1; }, 200);
}

// The step that registers the player also fills the bar, and the count is still 0 after it. The
// request belongs to the following step, which raises it to 1.
TEST_F(RewardZoneTest, ZeroDurationFillsInOneStepAndAsksOneFrameLater) {
  Fox(0, 0);
  engine.Step();
  Enter();
  engine.Step();
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(5), 0);
  engine.Step();
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(5), 1);
}

TEST_F(RewardZoneTest, LastVideoUnlocksStoresAndAnnouncesTheItem) {
  auto* zone = Fox(1, 0);
  engine.Step();
  // The count goes from 1 to 2, one short of the three required, so the item stays locked and the
  // current character does not change.
  WalkThrough(zone);
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(5), 2);
  EXPECT_EQ(GamePrefs::GetCharacterStatus(5), 0);
  EXPECT_EQ(GamePrefs::CurrentCharacter(), 0);

  // Drops the first walk's progress message, so the comparison below sees only what the last video
  // announces.
  popups.messages.clear();
  WalkThrough(zone);
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(5), 3);
  EXPECT_EQ(GamePrefs::GetCharacterStatus(5), 1);
  EXPECT_EQ(GamePrefs::CurrentCharacter(), 5);
  EXPECT_EQ(popups.messages, std::vector<std::string>{"Fox Unlocked"}) << "only the unlock message";
  EXPECT_EQ(granted, 3) << "the two refreshes and the grant itself";
  // The event fires three times but the log line appears once, so a refresh raises the event
  // without writing the line again.
  EXPECT_EQ(log.Count(kGranted), 1);
  EXPECT_EQ(zone->progressText->text, "3/3");
}

// A count above the requirement (a selection screen that needs fewer
// videos, or an old store) counts as unlocked, never as locked for ever.
TEST_F(RewardZoneTest, CountAtOrAboveTheRequirementIsGranted) {
  auto* zone = Fox(4, 0);
  engine.Step();
  EXPECT_EQ(granted, 1) << "on the first frame";
  EventManager::UpdateCharacterVideoCounter();
  EXPECT_EQ(granted, 2) << "and on each refresh";
  // The count is not capped at the requirement: one more video takes it from 4 to 5, and the item
  // still unlocks and becomes current.
  WalkThrough(zone);
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(5), 5);
  EXPECT_EQ(GamePrefs::GetCharacterStatus(5), 1);
  EXPECT_EQ(GamePrefs::CurrentCharacter(), 5);
  EXPECT_EQ(popups.messages.back(), "Fox Unlocked");
}

TEST_F(RewardZoneTest, RefreshEventReReadsTheSharedCountOnlyWhileEnabled) {
  auto* zone = Fox(0);
  engine.Step();
  GamePrefs::SetCharacterRewardedCounter(5, 2);  // the character screen counted two
  EventManager::UpdateCharacterVideoCounter();
  EXPECT_EQ(zone->progressText->text, "2/3");
  // The store now says 1 while the text stays at 2/3, which shows that a disabled zone does not
  // react to the event.
  zone->set_enabled(false);
  GamePrefs::SetCharacterRewardedCounter(5, 1);
  EventManager::UpdateCharacterVideoCounter();
  EXPECT_EQ(zone->progressText->text, "2/3");
  EventManager::UpdateWeaponVideoCounter();  // the other kind's event
  EXPECT_EQ(zone->progressText->text, "2/3");
}

TEST_F(RewardZoneTest, OnlyThePlayerFillsTheBar) {
  auto* zone = Fox(0);
  engine.Step();
  // The crate stays where it was created, in the zone, with a collider but no "Player" tag. The
  // real player waits at x = 20, so any start would be the crate's doing.
  GameObject* crate = GameObject::Create("crate");
  crate->AddComponent<BoxCollider>();
  Frames(5);
  EXPECT_EQ(starts, 0);
  EXPECT_FALSE(zone->playerIsInTrigger());
}

// With an ad controller that has nothing loaded, a full bar empties and the
// zone stays quiet until the player walks out and in again.
TEST_F(RewardZoneTest, NoVideoAvailableEmptiesTheBarAndWaitsForTheNextEntry) {
  GameObject* ads = GameObject::Create("AdController");
  // The controller is never started here, so it has no rewarded ad to offer when the bar is full.
  AdController::instance = ads->AddComponent<AdController>();
  vb::Debug::SetFilter(vb::LogLevel::Info);  // the controller narrows it when created
  auto* zone = Fox(0, 0.1f);
  engine.Step();
  Enter();
  // Filling takes 0.1 s, or 6 frames. The other 14 leave room for a second fill, so a single start
  // shows that the zone does not retry by itself.
  Frames(20);
  EXPECT_EQ(log.Count(kFillComplete), 1);
  EXPECT_FLOAT_EQ(zone->fillBar->fillAmount(), 0);
  EXPECT_FALSE(zone->adIsInProgress());
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(5), 0);
  Leave();
  engine.Step();
  Enter();
  Frames(20);
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(log.Count(kFillComplete), 2);
  // The instance is static, so it is cleared to keep this controller out of later tests.
  AdController::instance.reset();
}

// The video outlives the zone (the scene was left while it played): its reward still counts and unlocks.
TEST_F(RewardZoneTest, RewardAfterTheZoneIsGoneCountsAndUnlocks) {
  ResetAdStatics();
  FakeMediationSdk sdk;
  GameObject* ads = GameObject::Create("AdController");
  AdController::instance = ads->AddComponent<AdController>();
  vb::Debug::SetFilter(vb::LogLevel::Info);  // the controller narrows it when created
  AdController::instance->StartAdController();
  // The order matters: the controller is started, the SDK reports that it is initialized, then an
  // ad is marked ready and reported loaded. Only then can the wait below see a rewarded ad.
  sdk.RaiseInitialized();
  sdk.ready[FakeFormat::Rewarded] = true;
  sdk.Rewarded.OnAdLoadedEvent(AdsIds::RewardedAdUnitId(), {});
  StepUntil([] { return AdController::instance->IsRewardedAdAvailable(); }, 600);

  auto* zone = Fox(2, 0);
  engine.Step();
  Enter();
  // Stops as soon as the show request reaches the SDK. The fake sends no events by itself, so the
  // video stays open while the zone is removed.
  StepUntil([&] { return sdk.Count("ShowRewardedAd") == 1; }, 10);
  EXPECT_TRUE(zone->adIsInProgress());
  Object::Destroy(zone->gameObject());
  // This step lets the destruction take effect, so the reward events below arrive with no zone
  // left to receive them.
  engine.Step();
  const std::string unit = AdsIds::RewardedAdUnitId();
  sdk.Rewarded.OnAdDisplayedEvent(unit, {});
  // The reward comes between the displayed and hidden events. It takes the count from 2 to the
  // required 3, so this one video must both count and unlock.
  sdk.Rewarded.OnAdReceivedRewardEvent(unit, {"coins", 1}, {});
  sdk.Rewarded.OnAdHiddenEvent(unit, {});
  engine.Step();
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(5), 3);
  EXPECT_EQ(GamePrefs::GetCharacterStatus(5), 1);
  ResetAdStatics();
}

TEST_F(RewardZoneTest, ItemOutOfRangeFallsBackToTheFirstWithOneWarning) {
  auto* zone = MakeZone<CharacterEnvPickUpRewarded>(10, [&](CharacterEnvPickUpRewarded* z) {
    // The ten characters have indexes 0 to 9, so 42 is outside the list and the zone uses index 0
    // for the name, the model and the stored count alike.
    z->characterName = static_cast<Character>(42);
    z->characters = display;
    z->fillDuration = 0;
  });
  engine.Step();
  EXPECT_EQ(zone->Stats_txt->text, "Salvage");
  EXPECT_TRUE(display[0]->activeSelf());
  WalkThrough(zone);
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(0), 1);
  // Counted after a whole visit, so the warning must not come back each time the zone uses its
  // item.
  int warnings = 0;
  for (auto& l : log.Lines()) warnings += l.level == LogLevel::Warning && l.text.find("out of range") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

// The two kinds differ only in their item, defaults, keys and event.
TEST_F(RewardZoneTest, WeaponZoneUsesTheWeaponKeysAndDefaults) {
  auto* zone = MakeZone<WeaponEnvPickUpRewarded>(6, [&](WeaponEnvPickUpRewarded* z) {
    z->weaponName = Weapon::Weapon3;
    z->weapons = display;
    z->fillDuration = 0;
  });
  EXPECT_EQ(zone->videosRequired, 5);
  EXPECT_EQ(zone->weaponNames.size(), 6u);
  EXPECT_EQ(zone->weaponNames[5], "Cosmic Slap");
  // Written after the zone woke but before its first step. Weapon3 has index 2, and one more video
  // makes 4 + 1 = 5, the number a weapon needs.
  GamePrefs::SetWeaponRewardedCounter(2, 4);
  engine.Step();
  EXPECT_EQ(zone->Stats_txt->text, "Ice Slap");
  EXPECT_TRUE(display[2]->activeSelf());
  WalkThrough(zone);
  EXPECT_EQ(GamePrefs::GetWeaponRewardedCounter(2), 5);
  EXPECT_EQ(GamePrefs::GetWeaponStatus(2), 1);
  EXPECT_EQ(GamePrefs::CurrentWeapon(), 2);
  // The character keys also have an index 2. It must stay at 0, or the two kinds would be sharing
  // a counter.
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(2), 0);
  EXPECT_EQ(popups.messages.back(), "Ice Slap Unlocked");
  // Lowering the count shows that a refresh displays what is stored, not the highest number the
  // zone has seen.
  GamePrefs::SetWeaponRewardedCounter(2, 1);
  EventManager::UpdateWeaponVideoCounter();
  EXPECT_EQ(zone->progressText->text, "1/5");
}

TEST_F(RewardZoneTest, ZoneWithoutBarOrTextsStillCounts) {
  auto* zone = Fox(0, 0);
  // Cleared after the zone woke but before its first step, so showing the item, filling, and
  // rewarding each have to cope with empty references.
  zone->fillBar.reset();
  zone->progressText.reset();
  zone->Stats_txt.reset();
  engine.Step();
  WalkThrough(zone);
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(5), 1);
}

}  // namespace
