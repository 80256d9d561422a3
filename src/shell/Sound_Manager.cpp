/*
 * Keeps one music and effects player alive across scenes. Awake decides whether this object
 * becomes the instance or is a duplicate, and Start relies on that decision before it begins the
 * music. The named effect methods all pass through PlaySfx, which warns when the clip or source is
 * unset.
 */
#include "shell/Sound_Manager.h"

#include "platform/engine/log.h"
#include "platform/engine/random.h"

void Sound_Manager::Awake() {
  if (instance && instance.get() != this) {
    duplicate_ = true;
    vb::Object::Destroy(gameObject());
    return;
  }
  instance = this;
  vb::Object::DontDestroyOnLoad(gameObject());
}

void Sound_Manager::Start() {
  // A duplicate waits for its destroy at the end of the frame; it plays nothing.
  if (duplicate_) return;
  if (playOnStart) PlayRandomBG_Music();
}

void Sound_Manager::PlayRandomBG_Music() {
  if (!BG_audioSource || BG_AudioClips.empty()) {
    vb::Debug::LogWarning("Sound_Manager: No background audio source or clips assigned.");
    return;
  }
  // Relies on an exclusive upper bound: with three clips pick must be 0, 1 or 2.
  int pick = vb::Random::Range(0, static_cast<int>(BG_AudioClips.size()));
  BG_audioSource->set_clip(BG_AudioClips[static_cast<size_t>(pick)]);
  // Copied on each pick, so a changed loopBackground applies from the next track.
  BG_audioSource->loop = loopBackground;
  BG_audioSource->Play();
}

void Sound_Manager::StopBG_Music() {
  if (BG_audioSource) BG_audioSource->Stop();
}

void Sound_Manager::PauseBG_Music() {
  if (BG_audioSource) BG_audioSource->Pause();
}

void Sound_Manager::ResumeBG_Music() {
  if (BG_audioSource) BG_audioSource->UnPause();
}

void Sound_Manager::PlaySfx(const std::shared_ptr<vb::AudioClip>& clip) {
  if (!clip || !Player_Sfx_audioSource) {
    vb::Debug::LogWarning("Sound_Manager: Missing SFX AudioSource or AudioClip.");
    return;
  }
  Player_Sfx_audioSource->PlayOneShot(clip);
}
