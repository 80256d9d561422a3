/*
 * Fills in the character side of the reward zone: the names, the store, the models and the figure
 * to refresh. The base class calls these overrides, while the event subscription follows enabling
 * and disabling.
 */
#include "shell/CharacterEnvPickUpRewarded.h"

#include "shell/EventManager.h"
#include "shell/CharacterSelectionGameplay.h"
#include "shell/MainManager.h"

CharacterEnvPickUpRewarded::CharacterEnvPickUpRewarded() {
  videosRequired = 3;
  for (int i = 0; i < 10; ++i) characterNames.emplace_back(CharacterDisplayName(static_cast<Character>(i)));
}

void CharacterEnvPickUpRewarded::Awake() { ShowOnly(characters); }

void CharacterEnvPickUpRewarded::OnEnable() {
  EventManager::UpdateCharacterVideoCounter += vb::Bind<&CharacterEnvPickUpRewarded::Refresh>(this);
}

void CharacterEnvPickUpRewarded::OnDisable() {
  // Must bind the same method and object as OnEnable, or the subscription would stay behind.
  EventManager::UpdateCharacterVideoCounter -= vb::Bind<&CharacterEnvPickUpRewarded::Refresh>(this);
}

std::string CharacterEnvPickUpRewarded::ItemName() const {
  // A negative index becomes a huge unsigned number, so the one upper check covers it as well.
  const auto i = static_cast<size_t>(ItemIndex());
  return i < characterNames.size() ? characterNames[i] : std::string();
}

const ItemStore& CharacterEnvPickUpRewarded::Store() const { return ItemStore::Characters(); }

void CharacterEnvPickUpRewarded::ShowOnPlayer() const {
  if (MainManager::instance && MainManager::instance->characterSelectionGameplay)
    MainManager::instance->characterSelectionGameplay->SelectCharacter();
}
