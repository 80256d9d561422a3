/*
 * Checks that the stored game preferences use the right keys, start from the right defaults and
 * reach the disk on each write. Each fixture test gets its own settings file, and the static
 * preference calls are pointed at it. The write tests open that file a second time, because the
 * store in use could also return values that were not saved yet. The last test stands apart and
 * ties item numbers to display names.
 */
#include "shell/GamePrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <unistd.h>

#include "platform/storage/player_prefs.h"
#include "platform/engine/random.h"
#include "shell/Character.h"

namespace {
class GamePrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart; the removal below clears what an earlier
    // run under the same name left behind.
    dir = std::filesystem::temp_directory_path() /
          ("gameprefs-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(store.Open((dir / "settings.db").string()));
    vb::PlayerPrefs::Use(&store);
  }
  void TearDown() override {
    // Detached first, so PlayerPrefs is not left pointing at a closed store that dies with the
    // fixture.
    vb::PlayerPrefs::Use(nullptr);
    store.Close();
    std::filesystem::remove_all(dir);
  }
  // What another process would read from the file right now.
  int OnDiskInt(const std::string& key, int def = -99) {
    // A separate store sees only what was written out. No case expects the default of -99, so a
    // key that was not written cannot pass.
    vb::SettingsStore other;
    EXPECT_TRUE(other.Open((dir / "settings.db").string()));
    return other.GetInt(key, def);
  }
  std::filesystem::path dir;
  vb::SettingsStore store;
};
}  // namespace

// Sound, music and the avatar counter start at 1, the other numbers at 0. PlayerName is left out
// because its default is random.
TEST_F(GamePrefsTest, FreshInstallDefaults) {
  EXPECT_EQ(GamePrefs::FirstTimeCheck(), 0);
  EXPECT_EQ(GamePrefs::PlayerAge(), "");
  EXPECT_EQ(GamePrefs::PlayerGender(), 0);
  EXPECT_EQ(GamePrefs::PlayerAvatar(), 0);
  EXPECT_EQ(GamePrefs::GetAvatar(3), 0);
  EXPECT_EQ(GamePrefs::UnlockAvatar(), 0);
  EXPECT_EQ(GamePrefs::AvatarCounter(), 1);
  EXPECT_EQ(GamePrefs::Sound(), 1);
  EXPECT_EQ(GamePrefs::Music(), 1);
  EXPECT_EQ(GamePrefs::GetShapeVideoCounter(9), 0);
  EXPECT_EQ(GamePrefs::CurrentCharacter(), 0);
  EXPECT_EQ(GamePrefs::CurrentWeapon(), 0);
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(2), 0);
  EXPECT_EQ(GamePrefs::GetCharacterStatus(2), 0);
  EXPECT_EQ(GamePrefs::GetWeaponRewardedCounter(5), 0);
  EXPECT_EQ(GamePrefs::GetWeaponStatus(5), 0);
}

TEST_F(GamePrefsTest, EveryWriteLandsOnItsKeyAndIsSavedAtOnce) {
  // Pairs a setter with the key and value expected on disk. The two status setters take only the
  // item number and store 1.
  struct Case {
    std::function<void()> write;
    std::string key;
    int value;
  };
  const Case cases[] = {
      {[] { GamePrefs::FirstTimeCheck(2); }, "firstTimeCheck", 2},
      {[] { GamePrefs::PlayerGender(1); }, "playerGender", 1},
      {[] { GamePrefs::PlayerAvatar(4); }, "playerAvatar", 4},
      {[] { GamePrefs::SetAvatar(0, 1); }, "playerAvatar_0", 1},
      {[] { GamePrefs::UnlockAvatar(2); }, "AvatarReward", 2},
      {[] { GamePrefs::AvatarCounter(3); }, "avatarCounter", 3},
      {[] { GamePrefs::Sound(0); }, "sound", 0},
      {[] { GamePrefs::Music(0); }, "music", 0},
      {[] { GamePrefs::SetShapeVideoCounter(9, 2); }, "shapeRewarded_9", 2},
      {[] { GamePrefs::CurrentCharacter(7); }, "currentCharacter", 7},
      {[] { GamePrefs::CurrentWeapon(5); }, "currentWeapon", 5},
      {[] { GamePrefs::SetCharacterRewardedCounter(4, 6); }, "characterCounter_4", 6},
      {[] { GamePrefs::SetCharacterStatus(0); }, "characterStatus_0", 1},
      {[] { GamePrefs::SetWeaponRewardedCounter(1, 3); }, "weaponCounter_1", 3},
      {[] { GamePrefs::SetWeaponStatus(2); }, "weaponStatus_2", 1},
  };
  for (const Case& c : cases) {
    c.write();
    EXPECT_EQ(OnDiskInt(c.key), c.value) << c.key;
  }
  // The selected avatar and avatar 0's unlock flag are different keys.
  EXPECT_EQ(GamePrefs::PlayerAvatar(), 4);
  EXPECT_EQ(GamePrefs::GetAvatar(0), 1);
}

TEST_F(GamePrefsTest, StringsAreSavedAtOnce) {
  GamePrefs::PlayerName("Ada");
  GamePrefs::PlayerAge("eleven and a half");
  vb::SettingsStore other;
  ASSERT_TRUE(other.Open((dir / "settings.db").string()));
  EXPECT_EQ(other.GetString("playerName"), "Ada");
  EXPECT_EQ(other.GetString("playerAge"), "eleven and a half");
}

TEST_F(GamePrefsTest, DefaultNameIsDrawnAnewAndNeverStored) {
  // A fixed seed gives the same draws on each run.
  vb::Random::InitState(7);
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string name = GamePrefs::PlayerName();
    // rfind at position 0 is a prefix test. It must stop the test on failure, since the next line
    // cuts off five characters and parses the rest as a number.
    ASSERT_EQ(name.rfind("User_", 0), 0u) << name;
    int n = std::stoi(name.substr(5));
    EXPECT_GE(n, 1352);
    EXPECT_LE(n, 1853);
    seen.insert(name);
  }
  // The range holds 502 numbers, so 200 draws give well over 50 names; a name drawn once and kept
  // would give 1.
  EXPECT_GT(seen.size(), 50u);
  EXPECT_FALSE(vb::PlayerPrefs::HasKey("playerName"));
}

TEST_F(GamePrefsTest, StatusOnlyEverStoresOne) {
  // Starting from 5 shows that the setter overwrites and does not add or keep.
  vb::PlayerPrefs::SetInt("characterStatus_3", 5);
  GamePrefs::SetCharacterStatus(3);
  EXPECT_EQ(GamePrefs::GetCharacterStatus(3), 1);
  // A counter may exceed a screen's requirement; it stays as written.
  GamePrefs::SetCharacterRewardedCounter(3, 40);
  EXPECT_EQ(GamePrefs::GetCharacterRewardedCounter(3), 40);
}

TEST_F(GamePrefsTest, KeyStoredAsAnotherKindReadsTheDefault) {
  // The 1 expected below is the default, not a conversion of the text.
  vb::PlayerPrefs::SetString("sound", "loud");
  EXPECT_EQ(GamePrefs::Sound(), 1);
}

// Member names count from 1 but values from 0, so Weapon6 is 5.
TEST(CharacterNames, DisplayNamesFollowTheNumbers) {
  EXPECT_STREQ(CharacterDisplayName(Character::Character1), "Salvage");
  EXPECT_STREQ(CharacterDisplayName(Character::Character5), "Crab Clowm");
  EXPECT_STREQ(CharacterDisplayName(Character::Character10), "Penguin");
  EXPECT_STREQ(WeaponDisplayName(Weapon::Weapon1), "Bat");
  EXPECT_STREQ(WeaponDisplayName(Weapon::Weapon6), "Cosmic Slap");
  EXPECT_EQ(static_cast<int>(Weapon::Weapon6), 5);
}
