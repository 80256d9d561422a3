/*
 * Holds the playback state of one source: a main voice and a list of one-shots. These methods only
 * start, stop or reposition voices; the mixing core, a friend, moves them on and clears
 * mainPlaying_ or drops one-shots as they end. One paused_ flag covers both kinds.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_core.h"
#include "platform/engine/log.h"

namespace vb {

AudioSource::AudioSource() { AudioCore::Get().Register(this); }
AudioSource::~AudioSource() { AudioCore::Get().Unregister(this); }

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again lets it play on without a restart.
  if (clip == clip_) return;
  clip_ = std::move(clip);
  mainPlaying_ = false;
  main_ = Voice{};
}

bool AudioSource::CanPlay(const char* what) {
  if (destroyed() || !gameObject() || !isActiveAndEnabled()) {
    Debug::LogWarning(std::string("AudioSource: cannot ") + what + " on a disabled audio source (" +
                      (gameObject() ? gameObject()->name() : std::string("?")) + ")");
    return false;
  }
  return true;
}

void AudioSource::Play() {
  if (!CanPlay("play") || !clip_) return;
  if (paused_ && mainPlaying_) {
    paused_ = false;
    return;
  }
  // Reached with the main voice stopped or unpaused; clearing the flag also releases one-shots
  // that were held.
  paused_ = false;
  main_ = Voice{clip_, 0, 1};
  mainPlaying_ = true;
}

void AudioSource::Stop() {
  mainPlaying_ = false;
  main_.position = 0;
  paused_ = false;
  oneShots_.clear();
}

void AudioSource::Pause() {
  // With nothing playing the flag stays off, so a later one-shot is not held by it.
  if (mainPlaying_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip || !CanPlay("play a one-shot")) return;
  // A negative or non-finite scale becomes 0: the voice is unheard but still runs to its end and
  // counts for isPlaying.
  float scale = std::isfinite(volumeScale) && volumeScale > 0 ? volumeScale : 0.0f;
  oneShots_.push_back(Voice{std::move(clip), 0, scale});
}

bool AudioSource::isPlaying() const { return !paused_ && (mainPlaying_ || !oneShots_.empty()); }

float AudioSource::time() const {
  if (!clip_ || !mainPlaying_) return 0;
  return static_cast<float>(main_.position / clip_->frequency());
}

void AudioSource::set_time(float seconds) {
  if (!clip_ || !mainPlaying_ || !std::isfinite(seconds)) return;
  // The upper bound is the last frame, since a position equal to the length would already be past
  // the end. In a 1000-frame clip at 1000 Hz, 5 s lands on frame 999.
  double frames = std::clamp(static_cast<double>(seconds) * clip_->frequency(), 0.0,
                             static_cast<double>(clip_->samples() - 1));
  main_.position = frames;
}

int AudioSource::timeSamples() const { return mainPlaying_ ? static_cast<int>(main_.position) : 0; }

float AudioSource::EffectiveGain() const { return AudioCore::GainOf(*this, 1); }

void AudioSource::Awake() { AudioCore::Get().AttachToCurrentEngine(); }

void AudioSource::OnEnable() {
  // Repeated here so that a source enabled under a newer engine is attached to that one.
  AudioCore::Get().AttachToCurrentEngine();
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace vb
