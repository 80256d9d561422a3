/*
 * Turns play requests raised on EventManager into calls on two audio sources. OnEnable subscribes
 * the two handlers and OnDisable removes them with the same bindings, so requests arrive only in
 * between. An effect request goes through GetClip, which fills the cache on demand, while a
 * background request starts or stops whatever clip its source already holds.
 */
#include "shell/SoundHandler.h"

#include <string>

#include "platform/engine/log.h"
#include "shell/EventManager.h"

void SoundHandler::OnEnable() {
  EventManager::PlaySFX += vb::Bind<&SoundHandler::PlaySFX>(this);
  EventManager::PlayBG += vb::Bind<&SoundHandler::PlayBG>(this);
}

void SoundHandler::OnDisable() {
  EventManager::PlaySFX -= vb::Bind<&SoundHandler::PlaySFX>(this);
  EventManager::PlayBG -= vb::Bind<&SoundHandler::PlayBG>(this);
}

void SoundHandler::PlayBG(bool shouldPlay) {
  if (!bgSource) return;
  if (shouldPlay)
    bgSource->Play();
  else
    bgSource->Stop();
}

void SoundHandler::PlaySFX(SFXClips clipType) {
  auto c = GetClip(clipType);
  if (c && sfxSource) sfxSource->PlayOneShot(c);
}

std::shared_ptr<vb::AudioClip> SoundHandler::GetClip(SFXClips clipType) {
  const int n = static_cast<int>(clipType);
  const std::string name = SFXClipName(clipType);
  if (n < 0 || name.empty()) {
    vb::Debug::LogWarning("SFXManager: Clip '" + std::to_string(n) + "' not found in Resources!");
    return nullptr;
  }
  while (audioClips.size() <= static_cast<size_t>(n)) audioClips.emplace_back();
  // Taken only after the growth above, which may move the elements. Number 3 on an empty cache
  // first makes four entries, 0 to 3.
  auto& slot = audioClips[static_cast<size_t>(n)];
  if (slot) return slot;
  auto loaded = vb::Resources::Load<vb::AudioClip>("Sounds/" + name);
  if (loaded)
    slot = loaded;
  else
    vb::Debug::LogWarning("SFXManager: Clip '" + name + "' not found in Resources!");
  return loaded;
}
