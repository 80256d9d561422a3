// GameAudio.h: the game's one audio mixer and its two stored switches.
//
//   source->outputAudioMixerGroup = GameAudio::MusicGroup();   // or SfxGroup()
//   GameAudio::ApplyStoredSwitches();          // as each scene starts
//   float db = GameAudio::ToDecibels(0.0f);    // -80: silence, never -inf
//
// One mixer for the whole run, so the music player that outlives scene loads
// and the settings panels of every scene turn the same volumes. The switches
// are GamePrefs::Sound and GamePrefs::Music (1 = on): on is 1.0 (0 dB), off
// 0.0001 (-80 dB) on the exposed "SoundVolume" and "MusicVolume".
#pragma once

#include <memory>

#include "platform/audio/audio_mixer.h"

class GameAudio {
 public:
  static constexpr float kOn = 1.0f;
  static constexpr float kOff = 0.0001f;

  static std::shared_ptr<vb::AudioMixer> Mixer();
  static std::shared_ptr<vb::AudioMixerGroup> SfxGroup();
  static std::shared_ptr<vb::AudioMixerGroup> MusicGroup();

  // 20 log10(vol), the level clamped to kOff first (0, negatives and NaN give -80 dB).
  static float ToDecibels(float vol);
  // Writes a linear level to an exposed volume of the mixer; nothing without a mixer.
  static void SetLevel(vb::AudioMixer* mixer, const char* parameter, float vol);
  // The stored switches onto the game's mixer.
  static void ApplyStoredSwitches();
};
