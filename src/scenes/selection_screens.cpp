#include "scenes/selection_screens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scenes/ui_kit.h"
#include "shell/CharacterShopButtonHandler.h"
#include "shell/WeaponButtonHandler.h"

namespace vb {
namespace {

// In touch units: a slot (the select control with its picture and count, its
// video control beside it, off its rect), the step between slots, the
// backdrop's padding and its top row (a close control, the title, on a wide
// screen the confirm control too).
constexpr Vector2 kSelect{150, 170};
constexpr float kVideoGap = 6;
constexpr Vector2 kSlot{kSelect.x + kVideoGap + kTouch, kSelect.y};
constexpr float kGap = 14;
constexpr float kPad = 20;
constexpr float kTopRow = kPad + kTouch + kPad;
constexpr float kConfirmWidth = 360;

// One slot: its face is the button's own image with the icon and the
// watched/required count; the video control stands at its right.
template <class Handler>
Handler* Slot(Transform* parent, const std::string& name, const std::string& icon, int required) {
  GameObject* go = CreateUIObject(name, parent, kSelect);
  Place(go->transform(), kSelect, {0, 0});
  auto* face = go->AddComponent<Image>();
  face->sprite = UiSprite("UI/SlotLocked");
  auto* select = go->AddComponent<Button>();
  SpriteImage(go->transform(), "Icon", UiSprite(icon), {110, 110}, {0, 20});
  Text* count = Label(go->transform(), "rewardedText", "", 34, {130, 44}, {0, -56});
  count->color = {0.15f, 0.12f, 0.1f, 1};
  Button* video = CreateButton(go->transform(), "watchVideo", "", {kTouch, kTouch});
  if (auto* img = video->GetComponent<Image>()) {
    img->color = {0.86f, 0.27f, 0.34f, 1};
    img->cornerRadius = 30;
  }
  Place(video, {kTouch, kTouch}, {kSelect.x / 2 + kVideoGap + kTouch / 2, 0});
  SpriteImage(video->transform(), "PlayVideo", UiSprite("UI/PlayVideo"), {100, 100});
  auto* h = go->AddComponent<Handler>();
  h->totalRewardCount = required;
  h->rewardedText = count;
  h->select = select;
  h->watchVideo = video;
  return h;
}

// The columns the slots take in `width` units: two rows where they fit, else
// as few more rows as fit.
int Columns(int count, float width) {
  const int fit = static_cast<int>((width - 2 * kPad + kGap) / (kSlot.x + kGap));
  for (int rows = 2; rows < count; ++rows) {
    const int cols = (count + rows - 1) / rows;
    if (cols <= fit) return cols;
  }
  return 1;
}

template <class Panel>
Panel* SelectionScreen(Transform* parent, const std::string& name, const std::string& title,
                       const std::string& contentName, const std::string& confirmLabel, GameObject** content) {
  GameObject* root = ScreenPanel(parent, name, {0, 0, 0, 0});
  // Touch units, off the MREC the screen may show.
  root->AddComponent<TouchFrame>();
  root->AddComponent<UncoveredArea>();
  root->SetActive(false);
  auto* panel = root->AddComponent<Panel>();
  panel->lockedSprite = UiSprite("UI/SlotLocked");
  panel->unlockedSprite = UiSprite("UI/SlotUnlocked");
  panel->highlihgtedSprite = UiSprite("UI/SlotSelected");
  *content = CreateUIObject(contentName, root->transform(), {1000, 800});
  Box((*content)->transform(), "Backdrop", {1000, 800}, {0, 0});
  Label((*content)->transform(), "Title", title, 52, {700, kTouch}, {0, 0});
  panel->back = TextButton((*content)->transform(), "back", confirmLabel, {kConfirmWidth, kTouch}, {0, 0});
  return panel;
}

// Lays the slots out in a grid for the room: the backdrop at the left of a
// wide room (the figure's side is the rest), at the top of a tall one (the
// figure below). Anything else the scene puts on the screen (a close
// control) sits on the backdrop's top left corner, the title beside it.
void ArrangeSlots(GameObject* root, GameObject* content, std::vector<Ref<GameObject>> slots,
                  std::function<void(Rect)> beside) {
  Ref<GameObject> self = root, box = content;
  root->GetComponent<TouchFrame>()->arrange = [self, box, slots, beside](Vector2 room) {
    if (!self || !box) return;
    const int n = static_cast<int>(slots.size());
    // Four columns at most, so a wide screen keeps room for the figure.
    const int cols = Columns(n, std::min(room.x - 2 * kEdge, 4 * (kSlot.x + kGap) + 2 * kPad));
    const int rows = (n + cols - 1) / cols;
    const float grid = rows * kSlot.y + (rows - 1) * kGap;
    // Tall: the backdrop on top, the confirm control under the slots where
    // there is the height; else in the top row.
    const bool tall = room.y > room.x;
    const bool under = tall && grid + kTopRow + kPad + kTouch + kPad <= room.y - 2 * kEdge;
    const float chrome = kTopRow + kPad + (under ? kTouch + kPad : 0);
    const Vector2 size{cols * kSlot.x + (cols - 1) * kGap + 2 * kPad, grid + chrome};
    // A room too small for the grid gets it smaller rather than cut off.
    const float fit = std::min({1.0f, (room.x - 2 * kEdge) / size.x, (room.y - 2 * kEdge) / size.y});
    RectTransform* rt = RectTransform::Of(box.get());
    rt->sizeDelta = size;
    box->transform()->set_localScale({fit, fit, 1});
    if (tall) {
      rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 1};
      rt->anchoredPosition = {0, -kEdge};
    } else {
      rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0.5f};
      rt->anchoredPosition = {kEdge, 0};
    }
    if (Transform* b = box->transform()->Find("Backdrop")) Resize(RectTransform::Of(b->gameObject()), size);
    for (int i = 0; i < n; ++i) {
      if (!slots[i]) continue;
      const int c = i % cols, r = i / cols;
      // The last row's slots centred under the others.
      const int inRow = std::min(cols, n - r * cols);
      const float x = (c - (inRow - 1) / 2.0f) * (kSlot.x + kGap) - (kSlot.x - kSelect.x) / 2;
      const float y = size.y / 2 - kTopRow - kSlot.y / 2 - r * (kSlot.y + kGap);
      Place(slots[i]->transform(), kSelect, {x, y});
    }
    // The close control over the backdrop's corner, the title in the rest of the row.
    bool corner = false;
    const Vector2 topLeft = tall ? Vector2{room.x / 2 - size.x * fit / 2, room.y - kEdge}
                                 : Vector2{kEdge, room.y / 2 + size.y * fit / 2};
    for (Transform* ch : self->transform()->children()) {
      if (ch->gameObject() == box.get()) continue;
      if (RectTransform* c = RectTransform::Of(ch->gameObject())) {
        c->anchorMin = c->anchorMax = c->pivot = {0, 0};
        c->sizeDelta = {kTouch, kTouch};
        c->anchoredPosition = {topLeft.x + kPad * fit, topLeft.y - (kPad + kTouch) * fit};
        corner = true;
      }
    }
    if (Transform* b = box->transform()->Find("back")) {
      RectTransform* c = RectTransform::Of(b->gameObject());
      c->anchorMin = c->anchorMax = c->pivot = under ? Vector2{0.5f, 0} : Vector2{1, 1};
      c->anchoredPosition = under ? Vector2{0, kPad} : Vector2{-kPad, -kPad};
    }
    if (Transform* t = box->transform()->Find("Title")) {
      const float left = corner ? kPad + kTouch + kPad : kPad;
      const float right = under ? left : kPad + kConfirmWidth + kPad;
      RectTransform* c = RectTransform::Of(t->gameObject());
      c->anchorMin = c->anchorMax = c->pivot = {0.5f, 1};
      c->sizeDelta = {size.x - left - right, kTouch};
      c->anchoredPosition = {(left - right) / 2, -kPad};
    }
    if (beside) {
      // The part of the screen the backdrop leaves, in pixels.
      const Rect px = RectTransform::Of(self.get())->screenRect();
      const float used = tall ? (size.y * fit + 2 * kEdge) / room.y : (size.x * fit + 2 * kEdge) / room.x;
      const float rest = std::clamp(1 - used, 0.0f, 1.0f);
      beside(tall ? Rect{px.x, px.y, px.width, px.height * rest}
                  : Rect{px.x + px.width * (1 - rest), px.y, px.width * rest, px.height});
    }
  };
}

}  // namespace

CharacterSelection* BuildCharacterScreen(Transform* parent, const std::string& name,
                                         const std::string& confirmLabel, std::function<void(Rect)> beside) {
  GameObject* content = nullptr;
  auto* cs = SelectionScreen<CharacterSelection>(parent, name, "Choose your character", "characterParent",
                                                 confirmLabel, &content);
  cs->characterParent = content;
  std::vector<Ref<GameObject>> slots;
  for (int i = 0; i < 10; ++i) {
    auto* b = Slot<CharacterShopButtonHandler>(content->transform(), "Character" + std::to_string(i + 1),
                                               "Characters/Character" + std::to_string(i + 1),
                                               kCharacterVideos[static_cast<size_t>(i)]);
    b->character = static_cast<Character>(i);
    cs->allCharacterBtns.push_back(b);
    slots.emplace_back(b->gameObject());
  }
  ArrangeSlots(cs->gameObject(), content, slots, std::move(beside));
  return cs;
}

WeaponSelection* BuildWeaponScreen(Transform* parent, const std::string& name,
                                   const std::string& confirmLabel) {
  GameObject* content = nullptr;
  auto* ws = SelectionScreen<WeaponSelection>(parent, name, "Choose your weapon", "weaponParent", confirmLabel,
                                              &content);
  std::vector<Ref<GameObject>> slots;
  for (int i = 0; i < 6; ++i) {
    auto* b = Slot<WeaponButtonHandler>(content->transform(), "Weapon" + std::to_string(i + 1),
                                        "Weapons/Weapon" + std::to_string(i + 1),
                                        kWeaponVideos[static_cast<size_t>(i)]);
    b->weapon = static_cast<Weapon>(i);
    ws->allWeaponBtns.push_back(b);
    slots.emplace_back(b->gameObject());
  }
  ArrangeSlots(ws->gameObject(), content, slots, nullptr);
  return ws;
}

}  // namespace vb
