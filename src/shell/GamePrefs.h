// GamePrefs.h: everything the game remembers about the player between runs.
//
// A stateless layer over the stored settings: each operation reads or
// writes one key, a read of an absent key gives a fixed default, and every
// write is saved at once. Nothing is cached, so two screens reading one key
// always agree with the last write. Indexed keys are "<prefix>_<index>".
//
//   GamePrefs::Sound(0);                       // write (saved)
//   int on = GamePrefs::Sound();               // read, 1 when never written
//   GamePrefs::SetCharacterStatus(3);          // characterStatus_3 = 1
#pragma once

#include <string>

class GamePrefs {
 public:
  static inline const std::string FIRST_TIME_KEY = "firstTimeCheck";
  static inline const std::string PLAYER_NAKE_KEY = "playerName";
  static inline const std::string PLAYER_AGE_KEY = "playerAge";
  static inline const std::string PLAYER_GENDER_KEY = "playerGender";
  static inline const std::string SELECTED_AVATAR_KEY = "PlayerAvatar";
  static inline const std::string AVATAR_REWARD_KEY = "AvatarReward";
  static inline const std::string UNLOCK_AVATAR_COUNTER = "avatarCounter";
  static inline const std::string AVATAR_KEY = "playerAvatar";
  static inline const std::string SHAPE_VIDEO_KEY = "shapeRewarded";

 private:
  static inline const std::string SOUND_KEY = "sound";
  static inline const std::string MUSIC_KEY = "music";
  static inline const std::string SENSITIVITY_KEY = "sensitivity";

 public:
  static inline const std::string CURRENT_CHARACTER_KEY = "currentCharacter";

 private:
  static inline const std::string ENV_CHARACTER_REWARD_COUNTER_KEY = "characterCounter";
  static inline const std::string ENV_CHARACTER_REWARD_Status_KEY = "characterStatus";

 public:
  static inline const std::string CURRENT_WEAPON_KEY = "currentWeapon";

 private:
  static inline const std::string ENV_WEAPON_REWARD_COUNTER_KEY = "weaponCounter";
  static inline const std::string ENV_WEAPON_REWARD_Status_KEY = "weaponStatus";

 public:
  static int FirstTimeCheck();
  static void FirstTimeCheck(int value);
  // Absent: "User_N" with N drawn anew from 1352..1853 on every read.
  static std::string PlayerName();
  static void PlayerName(const std::string& value);
  static std::string PlayerAge();
  static void PlayerAge(const std::string& value);
  static int PlayerGender();
  static void PlayerGender(int value);
  static int PlayerAvatar();
  static void PlayerAvatar(int value);
  static int GetAvatar(int index);
  static void SetAvatar(int index, int value);
  static int UnlockAvatar();
  static void UnlockAvatar(int value);
  static int AvatarCounter();
  static void AvatarCounter(int value);
  static int Sound();
  static void Sound(int value);
  static int Music();
  static void Music(int value);
  static int GetShapeVideoCounter(int index);
  static void SetShapeVideoCounter(int index, int value);
  static int CurrentCharacter();
  static void CurrentCharacter(int value);
  static int CurrentWeapon();
  static void CurrentWeapon(int value);
  static int GetCharacterRewardedCounter(int index);
  static void SetCharacterRewardedCounter(int index, int value);
  static int GetCharacterStatus(int index);
  static void SetCharacterStatus(int index);
  static int GetWeaponRewardedCounter(int index);
  static void SetWeaponRewardedCounter(int index, int value);
  static int GetWeaponStatus(int index);
  static void SetWeaponStatus(int index);

  // "<prefix>_<index>", the index in decimal.
  static std::string IndexedKey(const std::string& prefix, int index);
};
