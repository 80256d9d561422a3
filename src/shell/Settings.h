// Settings.h: the settings panel: sound and music switches, stored and
// applied to the mixer's exposed volumes.
//
//   auto* s = panelGo->AddComponent<Settings>();
//   s->audioMixer = GameAudio::Mixer();
//   s->soundButton = ...;  s->musicButton = ...;       // and the four state images
//   hub->allPanels[int(Panels::Settings)] = s;         // the hub shows it and calls Init
//
// A switch press asks for the click effect first, then flips the stored
// value and sets the volume: 0 dB on, -80 dB off. While open the panel shows
// the "Settings_Opened" medium rectangle; Back closes it (with the
// "Inter_Setting" interstitial when that remote switch is on).
#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_mixer.h"
#include "platform/ui/ui.h"
#include "shell/UIPanel.h"

class Settings : public UIPanel {
 public:
  static inline const std::string SoundPref = "SoundVolume";
  static inline const std::string MusicPref = "MusicVolume";

  std::shared_ptr<vb::AudioMixer> audioMixer;
  vb::Ref<vb::Button> soundButton, musicButton;
  vb::Ref<vb::Image> musicOnImg, musicOffImg, soundOnImg, soundOffImg;

  void Start() override;
  void Init() override;
  void Back() override;

  void HandleSound();
  void HandleMusic();
  void SetSoundMixer(float vol);
  void SetMusicMixer(float vol);

 private:
  void RefreshSound();
  void RefreshMusic();
};
