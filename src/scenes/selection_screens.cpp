#include "scenes/selection_screens.h"

#include "scenes/ui_kit.h"
#include "shell/CharacterShopButtonHandler.h"
#include "shell/WeaponButtonHandler.h"

namespace vb {
namespace {

constexpr Vector2 kSlot{200, 250};
// The slots' backdrop with its title and confirm control, and the room around it.
constexpr Vector2 kContent{1160, 960};
constexpr float kMargin = 40;

// One slot: its face is the button's own image; an icon, the watched/required
// count and a small video control on top.
template <class Handler>
Handler* Slot(Transform* parent, const std::string& name, const std::string& icon,
              Vector2 pos, int required) {
  GameObject* go = CreateUIObject(name, parent, kSlot);
  Place(go->transform(), kSlot, pos);
  auto* face = go->AddComponent<Image>();
  face->sprite = UiSprite("UI/SlotLocked");
  auto* select = go->AddComponent<Button>();
  SpriteImage(go->transform(), "Icon", UiSprite(icon), {170, 170}, {0, 22});
  Text* count = Label(go->transform(), "rewardedText", "", 36, {180, 50}, {0, -95});
  count->color = {0.15f, 0.12f, 0.1f, 1};
  Button* video = CreateButton(go->transform(), "watchVideo", "", {84, 84});
  if (auto* img = video->GetComponent<Image>()) img->sprite = UiSprite("UI/PlayVideo");
  Place(video, {84, 84}, {62, 90});
  auto* h = go->AddComponent<Handler>();
  h->totalRewardCount = required;
  h->rewardedText = count;
  h->select = select;
  h->watchVideo = video;
  return h;
}

template <class Panel>
Panel* SelectionScreen(Transform* parent, const std::string& name, const std::string& title,
              const std::string& contentName, const std::string& confirmLabel, GameObject** content) {
  GameObject* root = ScreenPanel(parent, name, {0, 0, 0, 0});
  // The slots keep to the left of the room the MREC leaves (the stand shows
  // on the right), scaled to fit it, grown on a portrait phone.
  auto* free = root->AddComponent<UncoveredArea>();
  free->referenceSize = kContent + Vector2{2 * kMargin, 2 * kMargin};
  free->maxScale = 2;
  root->SetActive(false);
  auto* panel = root->AddComponent<Panel>();
  panel->lockedSprite = UiSprite("UI/SlotLocked");
  panel->unlockedSprite = UiSprite("UI/SlotUnlocked");
  panel->highlihgtedSprite = UiSprite("UI/SlotSelected");
  *content = CreateUIObject(contentName, root->transform(), kContent);
  Place(RectTransform::Of(*content), kContent, {0, 0.5f}, {kMargin, 0});
  Box((*content)->transform(), "Backdrop", {1160, 960}, {0, 0});
  Label((*content)->transform(), "Title", title, 64, {1100, 90}, {0, 410});
  panel->back = TextButton((*content)->transform(), "back", confirmLabel, {360, 120}, {0, -390});
  return panel;
}

}  // namespace

CharacterSelection* BuildCharacterScreen(Transform* parent, const std::string& name,
                                         const std::string& confirmLabel) {
  GameObject* content = nullptr;
  auto* cs = SelectionScreen<CharacterSelection>(parent, name, "Choose your character", "characterParent",
                                        confirmLabel, &content);
  cs->characterParent = content;
  for (int i = 0; i < 10; ++i) {
    Vector2 pos{(i % 5 - 2) * 215.0f, i < 5 ? 150.0f : -130.0f};
    auto* b = Slot<CharacterShopButtonHandler>(content->transform(), "Character" + std::to_string(i + 1),
                                               "Characters/Character" + std::to_string(i + 1), pos,
                                               kCharacterVideos[static_cast<size_t>(i)]);
    b->character = static_cast<Character>(i);
    cs->allCharacterBtns.push_back(b);
  }
  return cs;
}

WeaponSelection* BuildWeaponScreen(Transform* parent, const std::string& name,
                                   const std::string& confirmLabel) {
  GameObject* content = nullptr;
  auto* ws = SelectionScreen<WeaponSelection>(parent, name, "Choose your weapon", "weaponParent", confirmLabel,
                                     &content);
  for (int i = 0; i < 6; ++i) {
    Vector2 pos{(i % 3 - 1) * 260.0f, i < 3 ? 150.0f : -130.0f};
    auto* b = Slot<WeaponButtonHandler>(content->transform(), "Weapon" + std::to_string(i + 1),
                                        "Weapons/Weapon" + std::to_string(i + 1), pos,
                                        kWeaponVideos[static_cast<size_t>(i)]);
    b->weapon = static_cast<Weapon>(i);
    ws->allWeaponBtns.push_back(b);
  }
  return ws;
}

}  // namespace vb
