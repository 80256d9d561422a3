// Settings_Panel.h: a two-picture button that pauses and resumes all audio.
//
//   auto* t = go->AddComponent<Settings_Panel>();
//   t->Onsprite = on;  t->OffSprite = off;  t->SoundTgl_img = img;
//   button->onClick.AddListener([t] { t->ToggleSoundBtn(); });
//
// Its first frame runs the toggle once, so it starts showing Onsprite with
// audio playing; each press then flips the picture and the listener's pause.
// Nothing is stored: every run starts with sound.
#pragma once

#include <memory>

#include "platform/ui/ui.h"

class Settings_Panel : public vb::MonoBehaviour {
 public:
  std::shared_ptr<vb::Sprite> Onsprite, OffSprite;
  vb::Ref<vb::Image> SoundTgl_img;

  void Start() override { ToggleSoundBtn(); }
  void ToggleSoundBtn();
  bool isSoundOn() const { return IsSoundOn; }

 private:
  bool IsSoundOn = false;
};
