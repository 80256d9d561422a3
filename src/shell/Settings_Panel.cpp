/*
 * Flips the sound flag and sets the picture and the pause from its old value: if sound was on,
 * audio now pauses.
 */
#include "shell/Settings_Panel.h"

#include "platform/audio/audio_listener.h"

void Settings_Panel::ToggleSoundBtn() {
  const bool old = IsSoundOn;
  IsSoundOn = !old;
  if (SoundTgl_img) SoundTgl_img->sprite = old ? OffSprite : Onsprite;
  vb::AudioListener::set_pause(old);
}
