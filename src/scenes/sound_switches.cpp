/*
 * Assembles the switches from the UI kit: SettingsSwitch makes a captioned square button,
 * SwitchIcon lays a picture on it, and AddSoundSwitches does both twice and stores the results in
 * the Settings component.
 */
#include "scenes/sound_switches.h"

#include "shell/GameAudio.h"

namespace vb {

Button* SettingsSwitch(Transform* parent, const std::string& name, const std::string& caption, float x, Color color) {
  // The label is empty because pictures fill the face. The square spans y 10 to 210 and the
  // caption 0 down to -60, which leaves a gap of 10.
  Button* b = TextButton(parent, name, "", {200, 200}, {x, 110}, color);
  Label(parent, name + "Caption", caption, 44, {300, 60}, {x, -30})->color = {0.93f, 0.95f, 1, 1};
  return b;
}

Image* SwitchIcon(Button* on, const std::string& name, std::shared_ptr<Sprite> sprite) {
  Image* img = CreateImage(on->transform(), name, Color::White(), {128, 128});
  img->sprite = std::move(sprite);
  // The picture covers the middle of the button, so it must let touches through.
  img->raycastTarget = false;
  return img;
}

Settings* AddSoundSwitches(GameObject* panel, Transform* parent, std::pair<float, float> x) {
  auto* settings = panel->AddComponent<Settings>();
  settings->audioMixer = GameAudio::Mixer();
  Button* sound = SettingsSwitch(parent, "soundButton", "Sound", x.first);
  settings->soundButton = sound;
  settings->soundOnImg = SwitchIcon(sound, "soundOnImg", UiSprite("UI/SoundOn"));
  settings->soundOffImg = SwitchIcon(sound, "soundOffImg", UiSprite("UI/SoundOff"));
  Button* music = SettingsSwitch(parent, "musicButton", "Music", x.second);
  settings->musicButton = music;
  settings->musicOnImg = SwitchIcon(music, "musicOnImg", UiSprite("UI/MusicOn"));
  settings->musicOffImg = SwitchIcon(music, "musicOffImg", UiSprite("UI/MusicOff"));
  return settings;
}

}  // namespace vb
