// An engine on the manual clock with a stored-settings file of its own,
// which a test can close and open again as a restart would; the static
// events and the audio pause are cleared after each test.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/audio/audio_listener.h"
#include "platform/storage/player_prefs.h"
#include "shell/EventManager.h"

class PrefsEngineTest : public EngineTest {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("vb-shell-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    OpenStore();
  }
  void TearDown() override {
    ClearEvents();
    vb::PlayerPrefs::Use(nullptr);
    store.reset();
    vb::AudioListener::set_pause(false);
    std::filesystem::remove_all(dir);
  }
  // As the next run of the app would find it: a new store over the same file.
  void ReopenStore() {
    vb::PlayerPrefs::Use(nullptr);
    store.reset();
    OpenStore();
  }
  static void ClearEvents() {
    EventManager::HandlePanel.Clear();
    EventManager::PlayBG.Clear();
    EventManager::PlaySFX.Clear();
    EventManager::UpdateCharacterVideoCounter.Clear();
    EventManager::UpdateWeaponVideoCounter.Clear();
    EventManager::ShowPopup.Clear();
  }

  std::filesystem::path dir;
  std::unique_ptr<vb::SettingsStore> store;

 private:
  void OpenStore() {
    store = std::make_unique<vb::SettingsStore>();
    ASSERT_TRUE(store->Open((dir / "settings.db").string()));
    vb::PlayerPrefs::Use(store.get());
  }
};

// Collects the notifications the hub would show.
struct PopupRecorder {
  std::vector<std::string> messages;
  void OnPopup(std::string m) { messages.push_back(std::move(m)); }
  PopupRecorder() { EventManager::ShowPopup += vb::Bind<&PopupRecorder::OnPopup>(this); }
  ~PopupRecorder() { EventManager::ShowPopup -= vb::Bind<&PopupRecorder::OnPopup>(this); }
};
