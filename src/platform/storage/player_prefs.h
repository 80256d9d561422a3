// player_prefs.h: the game's static access to its stored settings.
//
// Every call goes to one SettingsStore. The engine opens the real store in
// the data folder and installs it; until then (and in tests) a process-wide
// in-memory store answers, so nothing needs a file.
//
//   static vb::SettingsStore store;
//   store.Open(dataDir + "/settings.db");
//   vb::PlayerPrefs::Use(&store);
//   vb::PlayerPrefs::SetInt("sound", 0);
//   vb::PlayerPrefs::Save();              // also on app pause and quit
//
// Use(nullptr) goes back to the in-memory store. The installed store must
// outlive its use.
#pragma once

#include <string>

#include "platform/storage/settings_store.h"

namespace vb {

class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int def = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float def = 0);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static bool Save();

  static void Use(SettingsStore* store);
  static SettingsStore& Store();
};

}  // namespace vb
