/*
 * Builds a mixer with two volume-driven groups; it owns them, so dropping the local pointers on
 * return leaves both in place.
 */
#include "platform/audio/game_mixer.h"

namespace vb {

std::shared_ptr<AudioMixer> MakeGameAudioMixer() {
  auto mixer = AudioMixer::Create("GameMixer");
  auto sfx = mixer->AddGroup("SFX");
  auto music = mixer->AddGroup("Music");
  mixer->ExposeVolume("SoundVolume", sfx.get());
  mixer->ExposeVolume("MusicVolume", music.get());
  return mixer;
}

}  // namespace vb
