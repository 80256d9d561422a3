// audio_source.h: a component that plays a clip, and one-shots over it.
//
//   auto* src = go->AddComponent<vb::AudioSource>();
//   src->set_clip(vb::Resources::Load<vb::AudioClip>("Sounds/BG/BG1"));
//   src->loop = true;
//   src->outputAudioMixerGroup = mixer->FindMatchingGroups("Music")[0];
//   src->Play();
//   sfx->PlayOneShot(click, 0.8f);   // overlaps whatever else plays on sfx
//
// Sources advance in the audio device's real time, not game time: a time
// scale of 0 does not stop them (the listener's pause does). Without an
// open device they advance by the engine's unscaled frame time (see
// audio_core.h), so tests step the manual clock and read isPlaying, time
// and EffectiveGain.
//
// Play restarts the clip from the start, or resumes it when paused. Pause
// holds the clip and the one-shots; UnPause lets them go on. Stop ends the
// clip and every one-shot. A clip that is not looping stops at its end
// (time back to 0); a one-shot is forgotten at its end. isPlaying is true
// while the clip or a one-shot plays and the source is not paused.
// Changing the clip stops the old one. Disabling the source (or its
// object) stops it; enabling it plays the clip when playOnAwake is set, so
// a source made in a scene with its clip starts with the scene. Playing a
// disabled source logs a warning and does nothing.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine/object.h"

namespace vb {

class AudioSource : public MonoBehaviour {
 public:
  AudioSource();
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void set_clip(std::shared_ptr<AudioClip> clip);

  float volume = 1;    // 0..1 (clamped where it is used)
  bool loop = false;
  bool mute = false;   // still advances, unheard
  bool playOnAwake = true;
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;  // none: straight to the output

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Plays `clip` once at volume x volumeScale, beside the source's own clip.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);

  bool isPlaying() const;
  bool paused() const { return paused_; }
  // Where the playing clip is, in seconds and in frames of the clip (0 when
  // stopped); set_time moves a playing clip, clamped into it.
  float time() const;
  void set_time(float seconds);
  int timeSamples() const;
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

  // What the mixer multiplies this source's clip by: volume x mixer groups
  // x listener volume, 0 when muted or paused (by itself or the listener).
  float EffectiveGain() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioCore;
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // in frames of the clip
    float scale = 1;
  };
  bool CanPlay(const char* what);

  std::shared_ptr<AudioClip> clip_;
  Voice main_;
  bool mainPlaying_ = false;
  bool paused_ = false;
  std::vector<Voice> oneShots_;
};

}  // namespace vb
