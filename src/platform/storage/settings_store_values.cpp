// The store's values in memory, shared by its file forms (settings_store.cpp
// over SQLite, settings_store_web.cpp in the browser).
#include "platform/storage/settings_store.h"

namespace vb {

void SettingsStore::OpenInMemory() {
  std::lock_guard<std::mutex> lock(mutex_);
  CloseLocked();
}

void SettingsStore::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  CloseLocked();
}

// Both callers already hold mutex_, which is not recursive, so this must not lock it again.
// Pending marks go along with the values, so nothing from the old store can reach a file opened
// later.
void SettingsStore::CloseLocked() {
  CloseFile();
  readOnly_ = false;
  values_.clear();
  dirty_.clear();
  wipe_ = false;
}

std::string SettingsStore::Path() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return path_;
}

int SettingsStore::GetInt(const std::string& key, int def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int* v = std::get_if<int>(&it->second);
  // get_if gives null when the value is of another kind, so nothing is converted: after
  // SetFloat("a", 1), GetInt("a", 7) is 7.
  return v ? *v : def;
}

float SettingsStore::GetFloat(const std::string& key, float def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

void SettingsStore::SetInt(const std::string& key, int value) { Set(key, value); }
void SettingsStore::SetFloat(const std::string& key, float value) { Set(key, value); }
void SettingsStore::SetString(const std::string& key, const std::string& value) {
  Set(key, value);
}

void SettingsStore::Set(const std::string& key, Value value) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it != values_.end()) {
    // Variants of different kinds are unequal, so int 1 over float 1 counts as a change. NaN
    // differs from itself, so setting it again marks the key again.
    if (it->second == value) return;  // unchanged: nothing to save
    it->second = std::move(value);
  } else {
    values_.emplace(key, std::move(value));
  }
  dirty_.insert(key);
}

bool SettingsStore::HasKey(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.count(key) != 0;
}

void SettingsStore::DeleteKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Deleting an absent key leaves nothing to save. For a present one, the mark without a value is
  // what records the deletion.
  if (values_.erase(key) != 0) dirty_.insert(key);
}

void SettingsStore::DeleteAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  values_.clear();
  // The wipe covers all earlier changes, so their marks can go. Keys set afterwards are marked
  // anew while wipe_ stays set.
  dirty_.clear();
  wipe_ = true;
}

}  // namespace vb
