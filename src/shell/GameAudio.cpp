/*
 * Builds the mixer on first use and turns the stored switches into decibel levels on its exposed
 * volumes.
 */
#include "shell/GameAudio.h"

#include <cmath>

#include "platform/audio/game_mixer.h"
#include "shell/GamePrefs.h"

std::shared_ptr<vb::AudioMixer> GameAudio::Mixer() {
  static const std::shared_ptr<vb::AudioMixer> mixer = vb::MakeGameAudioMixer();
  return mixer;
}

std::shared_ptr<vb::AudioMixerGroup> GameAudio::SfxGroup() {
  auto groups = Mixer()->FindMatchingGroups("Master/SFX");
  return groups.empty() ? nullptr : groups.front();
}

std::shared_ptr<vb::AudioMixerGroup> GameAudio::MusicGroup() {
  auto groups = Mixer()->FindMatchingGroups("Master/Music");
  return groups.empty() ? nullptr : groups.front();
}

float GameAudio::ToDecibels(float vol) {
  // A comparison with NaN is false, so the negated test catches it where vol <= kOff would let it
  // through.
  if (!(vol > kOff)) vol = kOff;  // also catches NaN
  // For example, 0.5 gives about -6 dB.
  return 20.0f * std::log10(vol);
}

void GameAudio::SetLevel(vb::AudioMixer* mixer, const char* parameter, float vol) {
  if (mixer) mixer->SetFloat(parameter, ToDecibels(vol));
}

void GameAudio::ApplyStoredSwitches() {
  // Only a stored 1 counts as on; another number mutes.
  SetLevel(Mixer().get(), "SoundVolume", GamePrefs::Sound() == 1 ? kOn : kOff);
  SetLevel(Mixer().get(), "MusicVolume", GamePrefs::Music() == 1 ? kOn : kOff);
}
