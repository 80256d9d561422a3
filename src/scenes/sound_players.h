// sound_players.h: the sound players a scene with sound carries, the menu's
// and the game's alike.
//
//   MakeSoundPlayers(camera);   // in the scene's build function
//
// Makes the scene's effect player (SoundHandler on "SoundHandler", which
// plays what EventManager::PlaySFX asks, such as the switches' click), the
// music player (Sound_Manager on "Sound_Manager": the first one made lives
// on across scene loads, later ones destroy themselves, so the music started
// in the menu plays on into the game) and an audio listener on the camera.
#pragma once

namespace vb {

class Camera;

void MakeSoundPlayers(Camera* listener);

}  // namespace vb
