// SoundHandler.h: the scene's effect player: named effects on request
// through the event hub, each clip loaded from Resources "Sounds/<Name>" on
// first use and kept.
//
//   auto* sh = go->AddComponent<SoundHandler>();
//   sh->sfxSource = sfx;  sh->bgSource = bg;            // sources set by the scene
//   EventManager::PlaySFX(SFXClips::Click);            // while it is enabled
//   auto clip = sh->GetClip(SFXClips::Back);            // nullptr when the file is missing
//
// A missing clip is warned about and looked for again on the next request.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/object.h"
#include "shell/SFXClips.h"

class SoundHandler : public vb::MonoBehaviour {
 public:
  enum class BGClips : int32_t { BG = 0, Win = 1 };

  SFXClips clip = SFXClips::CollectCash;

 private:
  std::vector<std::shared_ptr<vb::AudioClip>> clips;
  // The cache, indexed by SFXClips number; entries may be empty.
  std::vector<std::shared_ptr<vb::AudioClip>> audioClips;
  std::vector<std::shared_ptr<vb::AudioClip>> bgClips;

 public:
  vb::Ref<vb::AudioSource> bgSource;
  vb::Ref<vb::AudioSource> sfxSource;

  void OnEnable() override;
  void OnDisable() override;

  void PlayBG(bool shouldPlay);
  void PlaySFX(SFXClips clipType);
  std::shared_ptr<vb::AudioClip> GetClip(SFXClips clipType);
  size_t cachedCount() const { return audioClips.size(); }
};
