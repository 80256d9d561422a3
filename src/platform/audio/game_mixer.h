// game_mixer.h: the game's own mixer: effects and music under the master.
//
//   auto mixer = vb::MakeGameAudioMixer();
//   sfx->outputAudioMixerGroup = mixer->FindMatchingGroups("Master/SFX")[0];
//   mixer->SetFloat("SoundVolume", 0);    // effects on
//   mixer->SetFloat("MusicVolume", -80);  // music off
//
// Groups "Master", "Master/SFX" and "Master/Music"; the exposed volumes are
// "SoundVolume" (SFX) and "MusicVolume" (Music), both 0 dB at first. Each
// call makes a new mixer: a scene that shares one keeps the pointer.
#pragma once

#include <memory>

#include "platform/audio/audio_mixer.h"

namespace vb {

std::shared_ptr<AudioMixer> MakeGameAudioMixer();

}  // namespace vb
