// Sound_Manager.h: the music player that outlives scene loads: a random
// background track and four fixed effects.
//
//   auto* sm = go->AddComponent<Sound_Manager>();   // on a root object
//   sm->BG_audioSource = music;  sm->BG_AudioClips = {bg1, bg2, bg3};
//   sm->Player_Sfx_audioSource = sfx;  sm->Hit_Sfx = hit;  ...
//   if (Sound_Manager::instance) Sound_Manager::instance->PlayGrabSfx();
//
// The first one made registers as `instance` and keeps its object across
// scene loads; a later one (the same scene loaded again) destroys its own
// object at once, so the music that plays goes on.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/object.h"

class Sound_Manager : public vb::MonoBehaviour {
 public:
  static inline vb::Ref<Sound_Manager> instance;

  vb::Ref<vb::AudioSource> BG_audioSource;
  std::vector<std::shared_ptr<vb::AudioClip>> BG_AudioClips;
  bool loopBackground = true;
  bool playOnStart = true;

  vb::Ref<vb::AudioSource> Player_Sfx_audioSource;
  std::shared_ptr<vb::AudioClip> Hit_Sfx, SwingWeapon, GrabSfx, CollectCashSfx;

  void Awake() override;
  void Start() override;

  void PlayRandomBG_Music();
  void StopBG_Music();
  void PauseBG_Music();
  void ResumeBG_Music();

  void PlayHit_Sfx() { PlaySfx(Hit_Sfx); }
  void PlaySwingWeapon_Sfx() { PlaySfx(SwingWeapon); }
  void PlayGrabSfx() { PlaySfx(GrabSfx); }
  void PlayCollectCashSfx() { PlaySfx(CollectCashSfx); }

 private:
  void PlaySfx(const std::shared_ptr<vb::AudioClip>& clip);
  bool duplicate_ = false;
};
