/*
 * Maps each remembered value to a PlayerPrefs key through overloaded pairs: without a value the
 * method reads, with one it writes. Reads go straight to PlayerPrefs with their default, while
 * writes pass through WriteInt or WriteString. Values kept per item build their key with
 * IndexedKey first.
 */
#include "shell/GamePrefs.h"

#include "platform/storage/player_prefs.h"
#include "platform/engine/random.h"

using vb::PlayerPrefs;

namespace {
// Save is called only in the two writers, so a new setter has to go through them to be stored at
// once.
void WriteInt(const std::string& key, int value) {
  PlayerPrefs::SetInt(key, value);
  PlayerPrefs::Save();
}
void WriteString(const std::string& key, const std::string& value) {
  PlayerPrefs::SetString(key, value);
  PlayerPrefs::Save();
}
}  // namespace

// Stored values are found again by this exact text, so changing the separator or a prefix would
// leave earlier progress unread.
std::string GamePrefs::IndexedKey(const std::string& prefix, int index) {
  return prefix + "_" + std::to_string(index);
}

int GamePrefs::FirstTimeCheck() { return PlayerPrefs::GetInt(FIRST_TIME_KEY, 0); }
void GamePrefs::FirstTimeCheck(int v) { WriteInt(FIRST_TIME_KEY, v); }

// Until a name is stored, two reads can give different names, so a caller that shows one and later
// saves it should keep the string it got.
std::string GamePrefs::PlayerName() {
  // The default is not written back: the name is stored only when the player confirms it.
  return PlayerPrefs::GetString(PLAYER_NAKE_KEY, "User_" + std::to_string(vb::Random::Range(1352, 1854)));
}
void GamePrefs::PlayerName(const std::string& v) { WriteString(PLAYER_NAKE_KEY, v); }

std::string GamePrefs::PlayerAge() { return PlayerPrefs::GetString(PLAYER_AGE_KEY, ""); }
void GamePrefs::PlayerAge(const std::string& v) { WriteString(PLAYER_AGE_KEY, v); }

int GamePrefs::PlayerGender() { return PlayerPrefs::GetInt(PLAYER_GENDER_KEY, 0); }
void GamePrefs::PlayerGender(int v) { WriteInt(PLAYER_GENDER_KEY, v); }

int GamePrefs::PlayerAvatar() { return PlayerPrefs::GetInt(AVATAR_KEY, 0); }
void GamePrefs::PlayerAvatar(int v) { WriteInt(AVATAR_KEY, v); }

// Shares its prefix with PlayerAvatar, but the suffix keeps them apart: playerAvatar against
// playerAvatar_0.
int GamePrefs::GetAvatar(int i) { return PlayerPrefs::GetInt(IndexedKey(AVATAR_KEY, i), 0); }
void GamePrefs::SetAvatar(int i, int v) { WriteInt(IndexedKey(AVATAR_KEY, i), v); }

int GamePrefs::UnlockAvatar() { return PlayerPrefs::GetInt(AVATAR_REWARD_KEY, 0); }
void GamePrefs::UnlockAvatar(int v) { WriteInt(AVATAR_REWARD_KEY, v); }

// Starts at 1 when absent, unlike the video counters below, which start at 0.
int GamePrefs::AvatarCounter() { return PlayerPrefs::GetInt(UNLOCK_AVATAR_COUNTER, 1); }
void GamePrefs::AvatarCounter(int v) { WriteInt(UNLOCK_AVATAR_COUNTER, v); }

int GamePrefs::Sound() { return PlayerPrefs::GetInt(SOUND_KEY, 1); }
void GamePrefs::Sound(int v) { WriteInt(SOUND_KEY, v); }

int GamePrefs::Music() { return PlayerPrefs::GetInt(MUSIC_KEY, 1); }
void GamePrefs::Music(int v) { WriteInt(MUSIC_KEY, v); }

// The index is not checked: a number outside the item list simply gets a key of its own.
int GamePrefs::GetShapeVideoCounter(int i) { return PlayerPrefs::GetInt(IndexedKey(SHAPE_VIDEO_KEY, i), 0); }
void GamePrefs::SetShapeVideoCounter(int i, int v) { WriteInt(IndexedKey(SHAPE_VIDEO_KEY, i), v); }

// The number comes back as stored, without a range check; CharacterSelectionGameplay passes it
// through StoredIndex before indexing its list.
int GamePrefs::CurrentCharacter() { return PlayerPrefs::GetInt(CURRENT_CHARACTER_KEY, 0); }
void GamePrefs::CurrentCharacter(int v) { WriteInt(CURRENT_CHARACTER_KEY, v); }

int GamePrefs::CurrentWeapon() { return PlayerPrefs::GetInt(CURRENT_WEAPON_KEY, 0); }
void GamePrefs::CurrentWeapon(int v) { WriteInt(CURRENT_WEAPON_KEY, v); }

// The count and the status are separate keys. Raising the count unlocks nothing by itself; the
// caller compares it with the requirement and sets the status.
int GamePrefs::GetCharacterRewardedCounter(int i) {
  return PlayerPrefs::GetInt(IndexedKey(ENV_CHARACTER_REWARD_COUNTER_KEY, i), 0);
}
void GamePrefs::SetCharacterRewardedCounter(int i, int v) {
  WriteInt(IndexedKey(ENV_CHARACTER_REWARD_COUNTER_KEY, i), v);
}

int GamePrefs::GetCharacterStatus(int i) {
  return PlayerPrefs::GetInt(IndexedKey(ENV_CHARACTER_REWARD_Status_KEY, i), 0);
}
// Takes no value: it writes 1, and no method here sets it back to 0. SetWeaponStatus works the
// same way.
void GamePrefs::SetCharacterStatus(int i) { WriteInt(IndexedKey(ENV_CHARACTER_REWARD_Status_KEY, i), 1); }

int GamePrefs::GetWeaponRewardedCounter(int i) {
  return PlayerPrefs::GetInt(IndexedKey(ENV_WEAPON_REWARD_COUNTER_KEY, i), 0);
}
void GamePrefs::SetWeaponRewardedCounter(int i, int v) { WriteInt(IndexedKey(ENV_WEAPON_REWARD_COUNTER_KEY, i), v); }

int GamePrefs::GetWeaponStatus(int i) { return PlayerPrefs::GetInt(IndexedKey(ENV_WEAPON_REWARD_Status_KEY, i), 0); }
void GamePrefs::SetWeaponStatus(int i) { WriteInt(IndexedKey(ENV_WEAPON_REWARD_Status_KEY, i), 1); }
