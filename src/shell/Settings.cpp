/*
 * Holds each switch as a stored number and derives the rest from it: the mixer level and which of
 * two pictures shows. Start applies both saved values on the panel's first frame, and a press
 * repeats that path for its own switch after flipping the number. Init and Back bracket the time
 * the panel is open with an ad.
 */
#include "shell/Settings.h"

#include "ads/AdsManager.h"
#include "analytics/ZorbRemoteConfig.h"
#include "shell/EventManager.h"
#include "shell/GameAudio.h"
#include "shell/GamePrefs.h"

namespace {
// One switch's two pictures: the one for its state shown, both at their sprites' size.
void ShowState(bool on, const vb::Ref<vb::Image>& onImg, const vb::Ref<vb::Image>& offImg) {
  if (offImg) offImg->gameObject()->SetActive(!on);
  if (onImg) onImg->gameObject()->SetActive(on);
  if (onImg) onImg->SetNativeSize();
  if (offImg) offImg->SetNativeSize();
}
}  // namespace

void Settings::Start() {
  // This override replaces the base Start, so without the call the base class's own setup would be
  // skipped.
  UIPanel::Start();
  if (soundButton) soundButton->onClick.AddListener([this] { HandleSound(); });
  if (musicButton) musicButton->onClick.AddListener([this] { HandleMusic(); });
  SetSoundMixer(GamePrefs::Sound() == 1 ? GameAudio::kOn : GameAudio::kOff);
  SetMusicMixer(GamePrefs::Music() == 1 ? GameAudio::kOn : GameAudio::kOff);
  RefreshSound();
  RefreshMusic();
}

void Settings::Init() { AdsManager::ShowMRecAD("Settings_Opened"); }

void Settings::Back() {
  UIPanel::Back();
  if (ZorbRemoteConfig::Inter_Setting) AdsManager::ShowInterstitialAD("Inter_Setting");
  // Undoes the rectangle that Init asked for when the panel opened.
  AdsManager::HideMRecAD();
}

void Settings::HandleSound() {
  // Requested before the mixer changes, so the click is asked for at the level the old setting
  // left.
  if (EventManager::PlaySFX) EventManager::PlaySFX(SFXClips::Click);
  // Only 1 counts as on: a stored 2 is treated as off, and the next press turns it into 1.
  GamePrefs::Sound(GamePrefs::Sound() == 1 ? 0 : 1);
  SetSoundMixer(GamePrefs::Sound() == 1 ? GameAudio::kOn : GameAudio::kOff);
  RefreshSound();
}

void Settings::HandleMusic() {
  if (EventManager::PlaySFX) EventManager::PlaySFX(SFXClips::Click);
  GamePrefs::Music(GamePrefs::Music() == 1 ? 0 : 1);
  SetMusicMixer(GamePrefs::Music() == 1 ? GameAudio::kOn : GameAudio::kOff);
  RefreshMusic();
}

void Settings::SetSoundMixer(float vol) { GameAudio::SetLevel(audioMixer.get(), SoundPref.c_str(), vol); }
void Settings::SetMusicMixer(float vol) { GameAudio::SetLevel(audioMixer.get(), MusicPref.c_str(), vol); }

void Settings::RefreshSound() { ShowState(GamePrefs::Sound() == 1, soundOnImg, soundOffImg); }
void Settings::RefreshMusic() { ShowState(GamePrefs::Music() == 1, musicOnImg, musicOffImg); }
