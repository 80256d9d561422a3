/*
 * Forwards static settings calls to one SettingsStore, looked up anew on each call through an
 * atomic pointer, with a fallback store when none is installed. Switching stores copies nothing:
 * values set in the fallback stay there and are not seen through the installed store.
 */
#include "platform/storage/player_prefs.h"

#include <atomic>

namespace vb {
namespace {

// Built on first use, so calls made during static initialisation find a constructed store.
SettingsStore& Fallback() {
  static SettingsStore store;
  return store;
}

std::atomic<SettingsStore*> g_store{nullptr};

}  // namespace

void PlayerPrefs::Use(SettingsStore* store) { g_store.store(store); }

SettingsStore& PlayerPrefs::Store() {
  SettingsStore* s = g_store.load();
  return s ? *s : Fallback();
}

int PlayerPrefs::GetInt(const std::string& key, int def) { return Store().GetInt(key, def); }
void PlayerPrefs::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float def) {
  return Store().GetFloat(key, def);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
  return Store().GetString(key, def);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  Store().SetString(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
bool PlayerPrefs::Save() { return Store().Save(); }

}  // namespace vb
