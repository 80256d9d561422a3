/*
 * Drives DragDrop items and an ItemSlot with simulated presses, moves and releases, and checks
 * what the player would see. The fixture lays out a canvas with one item and one slot; a test
 * presses on an item, moves far enough to start a drag, and releases over a target. During a drag
 * a copy of the item's picture moves while the item itself stays put, and a drop on the slot hands
 * over the texture. A Frame call after each pointer change lets the UI handle it before the next
 * one.
 */
#include "shell/DragDrop.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/ui/touch_frame.h"
#include "platform/ui/ui_fixture.h"
#include "shell/ItemSlot.h"

using namespace vb;

namespace {

class DragDropTest : public UITest {
 protected:
  void SetUp() override {
    canvas = MakeCanvas();
    item = MakeItem("item", 100, 100, Sprite::Create(8, 8, Color32(255, 0, 0)));
    GameObject* slotGo = At(CreateUIObject("slot", canvas->transform()), 600, 100, 120, 120);
    slotGo->AddComponent<Image>();
    GameObject* picture = CreateUIObject("picture", slotGo->transform());
    RectTransform::Of(picture)->StretchToParent();
    picture->AddComponent<CanvasGroup>();
    slotPicture = picture->AddComponent<RawImage>();
    // The picture covers the whole slot. With its raycasts off, the pointer hits the slot's own
    // Image instead.
    slotPicture->raycastTarget = false;
    slot = slotGo->AddComponent<ItemSlot>();
    slot->rawImage = slotPicture;
    slot->Awake();  // woke before its picture was set
    Frame();
  }
  // The item is built inactive because it reads its canvas and sprite when it wakes; switching it
  // on last means both are already set. With no parent given it goes on the canvas. The item is
  // 100 by 100, so one placed at 100, 100 has its centre at 150, 150, where the tests press.
  DragDrop* MakeItem(const std::string& name, float x, float y, std::shared_ptr<Sprite> sprite,
                     Transform* parent = nullptr) {
    GameObject* go = At(CreateUIObject(name, parent ? parent : canvas->transform()), x, y, 100, 100);
    go->SetActive(false);
    go->AddComponent<CanvasGroup>();
    GameObject* img = CreateUIObject("img", go->transform(), {80, 80});
    // An offset other than zero tells a copy that starts at the picture's place from one that
    // starts at the item's centre.
    RectTransform::Of(img)->anchoredPosition = {5, -3};
    img->AddComponent<RawImage>();
    auto* d = go->AddComponent<DragDrop>();
    d->canvas = canvas;
    d->sprte = std::move(sprite);
    go->SetActive(true);
    return d;
  }
  GameObject* Copy(DragDrop* d) { return d->dragableItem.get(); }
  // Relies on "img" being the first child. The copy is a child of the item as well, so it must
  // come after the picture.
  RawImage* Picture(DragDrop* d) { return d->transform()->GetChild(0)->gameObject()->GetComponent<RawImage>(); }
  CanvasGroup* Group(DragDrop* d) { return d->GetComponent<CanvasGroup>(); }

  Canvas* canvas = nullptr;
  DragDrop* item = nullptr;
  ItemSlot* slot = nullptr;
  RawImage* slotPicture = nullptr;
};

TEST_F(DragDropTest, CreationShowsThePictureAndMakesAHiddenCopy) {
  EXPECT_EQ(Picture(item)->texture, item->sprte);
  ASSERT_TRUE(Copy(item));
  EXPECT_FALSE(Copy(item)->activeSelf());
  EXPECT_EQ(Copy(item)->transform()->parent(), item->transform());
  EXPECT_EQ(Copy(item)->GetComponent<RawImage>()->texture, item->sprte);
  EXPECT_FLOAT_EQ(slot->rawImage->gameObject()->GetComponent<CanvasGroup>()->alpha, 0) << "an empty slot shows nothing";
}

TEST_F(DragDropTest, DroppingOnASlotShowsThePictureThereAndSnapsTheCopyBack) {
  LogCapture log;
  Press(150, 150);
  Frame();
  Move(200, 150);
  Frame();
  EXPECT_TRUE(Copy(item)->activeSelf());
  EXPECT_FLOAT_EQ(Group(item)->alpha, 0.6f);
  EXPECT_FALSE(Group(item)->blocksRaycasts) << "the slot beneath must get the drop";
  const Vector2 start = RectTransform::Of(Picture(item))->anchoredPosition;
  // The whole 50 pixels since the press count, including the part that only started the drag: from
  // {5, -3} the copy goes to {55, -3}.
  EXPECT_EQ(RectTransform::Of(Copy(item))->anchoredPosition, (start + Vector2{50, 0}));
  // The slot spans 600 to 720 across and 100 to 220 in y, so this point lies inside it.
  Move(650, 170);
  Frame();
  Release(650, 170);
  Frame();

  EXPECT_EQ(slotPicture->texture, item->sprte);
  EXPECT_FLOAT_EQ(slotPicture->gameObject()->GetComponent<CanvasGroup>()->alpha, 1);
  EXPECT_FLOAT_EQ(Group(item)->alpha, 1);
  EXPECT_TRUE(Group(item)->blocksRaycasts);
  EXPECT_EQ(RectTransform::Of(Copy(item))->anchoredPosition, start);
  EXPECT_TRUE(Copy(item)->activeSelf()) << "it stays shown over the item's own picture";
  std::vector<std::string> order;
  for (const std::string& t : log.Texts())
    if (t.rfind("On", 0) == 0 || t == "Dropped") order.push_back(t);
  // Two moves can log OnDrag more than once in a row. Merging equal neighbours keeps the check on
  // the order of the events, not on how many frames the drag took.
  order.erase(std::unique(order.begin(), order.end()), order.end());
  EXPECT_EQ(order, (std::vector<std::string>{"OnPointerDown", "OnBeginDrag", "OnDrag", "OnDrop", "Dropped", "OnEndDrag"}));
}

// The one handler that fails on purpose: the UI logs it and play goes on.
TEST_F(DragDropTest, DropOntoAnotherPictureIsReportedAndChangesNothing) {
  auto blue = Sprite::Create(8, 8, Color32(0, 0, 255));
  DragDrop* other = MakeItem("other", 350, 100, blue);
  Button* next = ButtonAt(canvas->transform(), "next", 100, 400);
  int clicks = 0;
  next->onClick.AddListener([&] { ++clicks; });
  Frame();
  LogCapture log;
  Press(150, 150);
  Frame();
  // The first move starts the drag in the gap between the items, which end at 200 and begin at
  // 350. The second reaches the other item, so the release is a drop on it.
  Move(250, 150);
  Frame();
  Move(400, 150);
  Frame();
  Release(400, 150);
  Frame();
  int errors = 0;
  // Counts only lines that are errors, carry the handler's message and name the object it failed
  // on, so an unrelated error cannot satisfy the check.
  for (auto& l : log.Lines())
    errors += l.level == LogLevel::Error && l.text.find("The method or operation is not implemented.") != std::string::npos &&
              l.text.find("/Canvas/other") != std::string::npos;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(Picture(other)->texture, blue);
  EXPECT_EQ(slotPicture->texture, nullptr);
  EXPECT_FLOAT_EQ(Group(item)->alpha, 1) << "the drag still ended";
  Tap(150, 425);
  EXPECT_EQ(clicks, 1) << "the game goes on";
}

TEST_F(DragDropTest, APresetCopyIsTheOneThatMoves) {
  GameObject* go = At(CreateUIObject("preset", canvas->transform()), 100, 300, 100, 100);
  go->SetActive(false);
  go->AddComponent<CanvasGroup>();
  CreateUIObject("img", go->transform(), {80, 80})->AddComponent<RawImage>();
  GameObject* copy = CreateUIObject("copy", go->transform(), {80, 80});
  copy->AddComponent<RawImage>();
  auto* d = go->AddComponent<DragDrop>();
  d->canvas = canvas;
  // Set before the item wakes, so creation finds a copy already there. No sprite is given, since
  // only the movement matters here.
  d->dragableItem = copy;
  go->SetActive(true);
  Frame();
  Press(150, 350);
  Frame();
  Move(150, 390);
  Frame();
  // The picture has no offset here, so the copy's position is the finger's travel alone: 390 - 350
  // = 40, with y growing the same way for both.
  EXPECT_EQ(RectTransform::Of(copy)->anchoredPosition, (Vector2{0, 40}));
  Release(150, 390);
  Frame();
  // The two children are "img" and "copy".
  EXPECT_EQ(go->transform()->childCount(), 2) << "no second copy made";
}

// The copy stays under the finger whatever the units of what holds it: the
// canvas's pixels, or a touch frame's (two thirds of a pixel at 1280 x 720).
TEST_F(DragDropTest, TheCopyMovesAsFarAsTheFinger) {
  for (bool touch : {false, true}) {
    SCOPED_TRACE(touch ? "in a touch frame" : "on the canvas");
    GameObject* holder = CreateUIObject(touch ? "touch" : "plain", canvas->transform());
    RectTransform::Of(holder)->StretchToParent();
    if (touch) holder->AddComponent<TouchFrame>();
    DragDrop* d = MakeItem("dragged", 150, 600, Sprite::Create(8, 8, Color32(0, 255, 0)), holder->transform());
    Frame();
    // The press point comes from the rectangle on screen, because inside a touch frame the item's
    // own coordinates are not pixels.
    const Rect at = RectTransform::Of(d)->screenRect();
    const Vector2 from{at.x + at.width / 2, at.y + at.height / 2};
    Press(from.x, from.y);
    Frame();
    Move(from.x + 90, from.y - 30);
    Frame();
    Frame();
    // Compared as screen rectangles, which are in pixels in both passes. In units of two thirds of
    // a pixel the same 90 pixels would be a change of 135 in anchoredPosition.
    const Rect picture = RectTransform::Of(Picture(d))->screenRect();
    const Rect copy = RectTransform::Of(Copy(d))->screenRect();
    EXPECT_NEAR(copy.x - picture.x, 90, 0.01f);
    EXPECT_NEAR(copy.y - picture.y, -30, 0.01f);
    Release(from.x + 90, from.y - 30);
    Frame();
    // Removes this pass's item, so that it cannot take the press meant for the next one.
    GameObject::Destroy(holder);
    Frame();
  }
}

}  // namespace
