// audio.h: the audio kind: clips, sources, the listener and mixers.
//
//   auto mixer = vb::MakeGameAudioMixer();                          // game_mixer.h
//   auto* sfx = go->AddComponent<vb::AudioSource>();                // audio_source.h
//   sfx->outputAudioMixerGroup = mixer->FindMatchingGroups("SFX")[0];
//   sfx->PlayOneShot(vb::Resources::Load<vb::AudioClip>("Sounds/Click"));  // audio_clip.h
//   mixer->SetFloat("SoundVolume", -80);                            // audio_mixer.h
//   vb::AudioListener::set_pause(true);                             // audio_listener.h
//
// Clips load as resources from .wav (wav_reader.h) or .ogg (ogg_reader.h)
// files under the asset folder. Sources advance in the device's real time,
// never game time. The mixing core (audio_core.h) is shared by the desktop
// device (desktop/sdl_audio.h, SDL's own audio device) and the silent one
// that headless runs and tests use; the silent one keeps exactly the same
// state, so tests ask the core what plays, where and how loud.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_core.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/game_mixer.h"
