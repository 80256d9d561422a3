// sound_switches.h: the sound and music switches of a settings screen, in
// the menu and during play.
//
//   Settings* s = AddSoundSwitches(panelGo, window->transform(), {-330, 0});   // .../window/soundButton
//   Button* pause = SettingsSwitch(window->transform(), "ToggleSoundBtn", "All audio", 330);
//
// The Settings component goes on the panel's object, on the game's one
// mixer (GameAudio::Mixer()); each switch is a 200-unit square with its
// caption below and its two state pictures (soundOnImg, soundOffImg, ...).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/ui.h"
#include "scenes/ui_kit.h"
#include "shell/Settings.h"

namespace vb {

// A square switch at x (from the parent's centre, 110 above it) with its caption below.
Button* SettingsSwitch(Transform* parent, const std::string& name, const std::string& caption, float x,
                       Color color = kQuietButtonColor);
// A state picture over a switch.
Image* SwitchIcon(Button* on, const std::string& name, std::shared_ptr<Sprite> sprite);
// Settings on the panel with its sound switch at x.first and its music switch at x.second.
Settings* AddSoundSwitches(GameObject* panel, Transform* parent, std::pair<float, float> x);

}  // namespace vb
