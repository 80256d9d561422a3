// storage.h: what the game keeps on the device between runs.
//
//   vb::PlayerPrefs::SetInt("Coins", 10);    // player_prefs.h: the game's static access
//   vb::PlayerPrefs::Save();                 // explicit save; the store is SQLite (settings_store.h)
//   std::string s = vb::JsonUtility::ToJson(record);  // json.h: plain records as JSON
//
// Stored settings are 32-bit integers, floats and strings by string key; a
// corrupt or unreadable store gives the defaults and keeps the file aside.
#pragma once

#include "platform/storage/json.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/settings_store.h"
