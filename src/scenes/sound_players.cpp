/*
 * Builds two root objects, one for effects and one for music, and fills in their components'
 * fields. Each audio source sits on a child object and is routed through GameAudio's effects or
 * music mixer group. Clips are loaded by resource path, and a missing one is logged without
 * stopping the setup.
 */
#include "scenes/sound_players.h"

#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "platform/render/render.h"
#include "shell/GameAudio.h"
#include "shell/SoundHandler.h"
#include "shell/Sound_Manager.h"

namespace vb {
namespace {

AudioSource* MakeSource(Transform* parent, const std::string& name, std::shared_ptr<AudioMixerGroup> group) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  auto* src = go->AddComponent<AudioSource>();
  // Off, so adding the source to a scene makes no sound until code starts it.
  src->playOnAwake = false;
  src->outputAudioMixerGroup = std::move(group);
  return src;
}

// Returns null after the warning when the resource is missing, so a clip field filled directly
// from this can be null.
std::shared_ptr<AudioClip> Clip(const std::string& path) {
  auto clip = Resources::Load<AudioClip>(path);
  if (!clip) Debug::LogWarning("Sound not found: " + path);
  return clip;
}

}  // namespace

void MakeSoundPlayers(Camera* listener) {
  GameObject* handlerGo = GameObject::Create("SoundHandler");
  auto* handler = handlerGo->AddComponent<SoundHandler>();
  handler->sfxSource = MakeSource(handlerGo->transform(), "sfxSource", GameAudio::SfxGroup());
  AudioSource* bg = MakeSource(handlerGo->transform(), "bgSource", GameAudio::MusicGroup());
  bg->set_clip(Clip("Sounds/BG/BG1"));
  bg->loop = true;
  handler->bgSource = bg;

  // Made in every scene with sound; only the first one lives on (the rest destroy themselves).
  GameObject* musicGo = GameObject::Create("Sound_Manager");
  auto* music = musicGo->AddComponent<Sound_Manager>();
  music->BG_audioSource = MakeSource(musicGo->transform(), "BG_audioSource", GameAudio::MusicGroup());
  // Missing tracks are skipped, so the list holds no null entries but its indices can shift:
  // without BG2, BG3 sits at index 1.
  for (const char* track : {"Sounds/BG/BG1", "Sounds/BG/BG2", "Sounds/BG/BG3"})
    if (auto clip = Clip(track)) music->BG_AudioClips.push_back(clip);
  music->Player_Sfx_audioSource = MakeSource(musicGo->transform(), "Player_Sfx_audioSource", GameAudio::SfxGroup());
  music->Hit_Sfx = Clip("Sounds/HitBat");
  music->SwingWeapon = Clip("Sounds/Whoosh");
  music->GrabSfx = Clip("Sounds/GrabBat");
  music->CollectCashSfx = Clip("Sounds/CollectCash");

  // A null camera gets no listener, and one that already has a listener is not given a second.
  if (listener && !listener->GetComponent<AudioListener>()) listener->gameObject()->AddComponent<AudioListener>();
}

}  // namespace vb
