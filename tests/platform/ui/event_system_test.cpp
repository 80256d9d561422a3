/*
 * Plays mouse and touch input against small UI scenes, frame by frame, and checks what is hit,
 * which handlers run, and what is logged or traced. Most tests make a pointer action, run a Frame,
 * then read the outcome, though the result of Tap is read straight after it. The ClickTest cases
 * share two buttons and a pair of counters that listeners raise, and the counts add up within a
 * test, so later expectations depend on earlier taps. The drag cases build their own canvas and
 * read event order from Recorder or the scroll position. Throughout, (150, 125) lies on A and
 * (350, 125) on B, while (600, 600) and (700, 600) are empty ground.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/engine/trace.h"
#include "ui_fixture.h"

using namespace vb;

namespace {

// The zero defaults are what let a test reset both counts at once by assigning {}.
struct Counted {
  int a = 0, b = 0;
};

// Records every pointer event it gets, as "down", "drag" ...
class Recorder : public MonoBehaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
 public:
  // Kept in arrival order, so a test compares the whole sequence and also catches extra or missing
  // events.
  std::vector<std::string> seen;
  Vector2 dragged;
  GameObject* droppedFrom = nullptr;
  void OnPointerDown(PointerEventData&) override { seen.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { seen.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { seen.push_back("click"); }
  void OnBeginDrag(PointerEventData&) override { seen.push_back("begin"); }
  void OnDrag(PointerEventData& e) override {
    seen.push_back("drag");
    // Summing the deltas lets a test compare the total with the pointer's path, however many drag
    // events it was split into.
    dragged += e.delta;
  }
  void OnEndDrag(PointerEventData&) override { seen.push_back("end"); }
  void OnDrop(PointerEventData& e) override {
    seen.push_back("drop");
    droppedFrom = e.pointerDrag;
  }
};

// Stands for a handler that fails, to check that the exception is caught and reported rather than
// ending the frame.
class Thrower : public MonoBehaviour, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override { throw std::logic_error("not implemented"); }
};

}  // namespace

class ClickTest : public UITest {
 protected:
  void SetUp() override {
    Canvas* c = MakeCanvas();
    a = ButtonAt(c->transform(), "A", 100, 100);
    b = ButtonAt(c->transform(), "B", 300, 100);
    a->onClick.AddListener([this] { ++clicks.a; });
    b->onClick.AddListener([this] { ++clicks.b; });
    // Runs once before any test body, so the buttons are laid out by the first hit test.
    Frame();
  }
  Button *a = nullptr, *b = nullptr;
  Counted clicks;
};

// Each path is a list of steps; a step is a pointer action at a place, each in its own frame.
struct PointerPath {
  const char* name;
  std::vector<std::tuple<char, float, float>> steps;  // 'p'ress, 'm'ove, 'r'elease
  // Counts for this path alone, as the test clears the counters before each one.
  int clicksA, clicksB;
};

// A click needs the press and the release over the same button; where the pointer went in between
// does not matter. Dragging off A and back still gives one click, while pressing empty ground and
// releasing on A gives none.
TEST_F(ClickTest, ClickOnlyOnReleaseOverThePressedButton) {
  const PointerPath paths[] = {
      {"tap on A", {{'p', 150, 125}, {'r', 150, 125}}, 1, 0},
      {"press A, release on B", {{'p', 150, 125}, {'m', 350, 125}, {'r', 350, 125}}, 0, 0},
      {"press A, release on nothing", {{'p', 150, 125}, {'r', 600, 600}}, 0, 0},
      {"press A, drag off and back", {{'p', 150, 125}, {'m', 600, 600}, {'m', 160, 120}, {'r', 160, 120}}, 1, 0},
      {"press nothing, release on A", {{'p', 600, 600}, {'m', 150, 125}, {'r', 150, 125}}, 0, 0},
      {"press on B's label", {{'p', 350, 125}, {'r', 351, 126}}, 0, 1},
  };
  for (const auto& path : paths) {
    // Clears only the counts. No pointer state carries over because each path ends with a release.
    clicks = {};
    for (auto [kind, x, y] : path.steps) {
      if (kind == 'p') Press(x, y);
      if (kind == 'm') Move(x, y);
      if (kind == 'r') Release(x, y);
      Frame();
    }
    EXPECT_EQ(clicks.a, path.clicksA) << path.name;
    EXPECT_EQ(clicks.b, path.clicksB) << path.name;
  }
}

TEST_F(ClickTest, ATapWithinOneFrameClicksOnce) {
  Tap(150, 125);
  EXPECT_EQ(clicks.a, 1);
  // A further frame with no input shows that the click is not delivered a second time.
  Frame();
  EXPECT_EQ(clicks.a, 1);
}

TEST_F(ClickTest, NonInteractableAndInactiveButtonsTakeNoClick) {
  a->interactable = false;
  Tap(150, 125);
  EXPECT_EQ(clicks.a, 0);
  // Click() called from code obeys the same rule as a tap: it returns false and the listeners do
  // not run.
  EXPECT_FALSE(a->Click());
  // Greyed, it still stops the tap: the press counts as taken by the UI.
  Press(150, 125);
  Frame();
  EXPECT_TRUE(es().IsPointerPressTakenByUI());
  Release(150, 125);
  Frame();

  a->interactable = true;
  a->gameObject()->SetActive(false);
  Tap(150, 125);
  EXPECT_EQ(clicks.a, 0);
  EXPECT_FALSE(a->Click());
  Press(150, 125);
  Frame();
  EXPECT_FALSE(es().IsPointerPressTakenByUI()) << "an inactive button is not hit";
  Release(150, 125);
  Frame();

  // Shows that the refusals left nothing stuck: the same tap now gives the first click of the
  // test.
  a->gameObject()->SetActive(true);
  Tap(150, 125);
  EXPECT_EQ(clicks.a, 1);
}

TEST_F(ClickTest, ADeactivatedParentHidesItsSubtree) {
  GameObject* panel = CreateUIObject("Panel", RectTransform::Of(a)->canvas()->transform());
  RectTransform::Of(panel)->StretchToParent();
  // The panel fills the canvas, so keeping A's local placement leaves it at the same screen spot
  // and (150, 125) still aims at it.
  a->transform()->SetParent(panel->transform(), false);
  panel->SetActive(false);
  Frame();
  EXPECT_EQ(es().RaycastTopmost({150, 125}), nullptr);
  Tap(150, 125);
  EXPECT_EQ(clicks.a, 0);
  panel->SetActive(true);
  Frame();
  Tap(150, 125);
  EXPECT_EQ(clicks.a, 1);
}

TEST_F(ClickTest, TheDisabledTintShowsOnTheTargetGraphic) {
  Image* img = a->GetComponent<Image>();
  EXPECT_EQ(img->tint(), a->colors.normalColor);
  Press(150, 125);
  Frame();
  EXPECT_EQ(img->tint(), a->colors.pressedColor);
  // Let go before disabling, so the tint checked next comes from the disabled state alone and not
  // from a held press.
  Release(150, 125);
  Frame();
  a->interactable = false;
  Frame();
  EXPECT_EQ(img->tint(), a->colors.disabledColor);
}

TEST_F(ClickTest, ABlockingOverlayStopsTapsBeneathIt) {
  // Created after the buttons under the same canvas, so it is the later sibling and lies above
  // them.
  Image* overlay = CreateImage(RectTransform::Of(a)->canvas()->transform(), "Overlay", {0, 0, 0, 0.5f});
  RectTransform::Of(overlay)->StretchToParent();
  Frame();
  Tap(150, 125);
  EXPECT_EQ(clicks.a, 0);
  EXPECT_EQ(es().RaycastTopmost({150, 125}), overlay->gameObject());
  // Not a raycast target: taps go through.
  overlay->raycastTarget = false;
  Tap(150, 125);
  EXPECT_EQ(clicks.a, 1);
  // A group that lets rays through does the same.
  overlay->raycastTarget = true;
  // The image is a raycast target again here, so the second click can only get through because of
  // the group.
  overlay->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Tap(150, 125);
  EXPECT_EQ(clicks.a, 2);
}

TEST_F(ClickTest, TheTopmostHitFollowsCanvasOrderThenHierarchy) {
  Canvas* low = RectTransform::Of(a)->canvas();
  Canvas* high = MakeCanvas("High", 5);
  // Same place as A, so only the canvas order decides which of the two gets the tap.
  Button* top = ButtonAt(high->transform(), "Top", 100, 100);
  int topClicks = 0;
  top->onClick.AddListener([&] { ++topClicks; });
  Frame();
  Tap(150, 125);
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(clicks.a, 0);
  // Reordered: the first canvas is now above.
  low->sortingOrder = 10;
  // No Frame is run between changing the order and this tap, so the new order must count without a
  // separate layout pass.
  Tap(150, 125);
  EXPECT_EQ(clicks.a, 1);
  EXPECT_EQ(topClicks, 1);
  // Within a canvas the later sibling is on top.
  Button* later = ButtonAt(low->transform(), "Later", 120, 110);
  Frame();
  // A child lies above its parent, so the hit is the button's label and not the button itself.
  GameObject* laterLabel = later->GetComponentInChildren<Text>()->gameObject();
  EXPECT_EQ(es().RaycastTopmost({150, 125}), laterLabel);
  auto all = es().RaycastAll({150, 125});
  // Later and A each give a label and a button, which makes four; Top lies under the same point
  // too, hence "at least".
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(all[0], laterLabel);
  EXPECT_EQ(all[1], later->gameObject());
  // An overlay canvas draws over a camera canvas whatever the orders.
  low->renderMode = RenderMode::ScreenSpaceCamera;
  Frame();
  // Top's canvas has order 5 against 10 for the other, so by order alone it would lose.
  EXPECT_EQ(es().RaycastTopmost({150, 125})->parentObject(), top->gameObject()) << "the top button's label";
}

TEST_F(ClickTest, AThrowingHandlerIsLoggedAndTheGameGoesOn) {
  LogCapture log;
  a->onClick.AddListener([] { throw std::runtime_error("boom"); });
  // Counts into clicks.b only as a marker. A's listeners are now the counting one from SetUp, the
  // throwing one and this one.
  a->onClick.AddListener([this] { ++clicks.b; });
  Tap(150, 125);
  EXPECT_EQ(clicks.a, 1);
  EXPECT_EQ(clicks.b, 1) << "the listener after the throwing one still runs";
  bool logged = false;
  for (const LogLine& l : log.Lines())
    if (l.level == LogLevel::Error && l.text.find("boom") != std::string::npos) logged = true;
  EXPECT_TRUE(logged);

  // A handler interface that throws (a drop that is not supported, say).
  b->gameObject()->AddComponent<Thrower>();
  // Drops the earlier lines so that the search below sees only what B's tap logs.
  log.Clear();
  Tap(350, 125);
  Frame();
  // One from the marker listener above and one from B's own listener, which runs although Thrower
  // on the same object throws.
  EXPECT_EQ(clicks.b, 2);
  bool reported = false;
  for (const LogLine& l : log.Lines())
    if (l.level == LogLevel::Error && l.text.find("not implemented") != std::string::npos &&
        l.text.find("/Canvas/B") != std::string::npos)
      reported = true;
  EXPECT_TRUE(reported);
  // Input still works after both failures. A's throwing listener is still attached and throws
  // again here.
  Tap(150, 125);
  EXPECT_EQ(clicks.a, 2);
}

TEST_F(ClickTest, ThePressFlagLastsFromPressToReleaseForGameCode) {
  EXPECT_FALSE(es().IsPointerPressTakenByUI());
  Press(150, 125);
  Frame();
  EXPECT_TRUE(es().IsPointerPressTakenByUI());
  EXPECT_TRUE(es().IsPointerOverGameObject());
  // Moves off A with the button held, which separates the two queries: one remembers where the
  // press began, the other follows the pointer's present place.
  Move(700, 600);
  Frame();
  EXPECT_TRUE(es().IsPointerPressTakenByUI()) << "kept while held, wherever the pointer goes";
  EXPECT_FALSE(es().IsPointerOverGameObject());
  Release(700, 600);
  Frame();
  EXPECT_TRUE(es().IsPointerPressTakenByUI()) << "still true in the frame of the release";
  Frame();
  EXPECT_FALSE(es().IsPointerPressTakenByUI());
  Press(700, 600);
  Frame();
  EXPECT_FALSE(es().IsPointerPressTakenByUI()) << "a press on the world";
  Release(700, 600);
  Frame();
}

// Has no buttons or counters of its own, so each test starts by making its canvas.
class DragTest : public UITest {};

TEST_F(DragTest, DragAndDropGoToTheDraggedItemAndTheSlotBeneath) {
  Canvas* c = MakeCanvas();
  GameObject* slot = At(CreateImage(c->transform(), "Slot", Color::White())->gameObject(), 400, 100, 100, 100);
  auto* slotRec = slot->AddComponent<Recorder>();
  GameObject* item = At(CreateImage(c->transform(), "Item", Color::White())->gameObject(), 100, 100, 100, 100);
  auto* itemRec = item->AddComponent<Recorder>();
  auto* group = item->AddComponent<CanvasGroup>();
  Frame();
  Press(150, 150);
  Frame();
  Move(155, 150);  // under the threshold
  Frame();
  // A move of 5 pixels gives neither "begin" nor "drag", so a slightly shaky press does not become
  // a drag.
  EXPECT_EQ(itemRec->seen, (std::vector<std::string>{"down"}));
  group->blocksRaycasts = false;  // what a dragged picture does, so the slot gets the drop
  Move(300, 150);
  Frame();
  Move(450, 150);
  Frame();
  Release(450, 150);
  Frame();
  // The first move past the threshold brings both "begin" and "drag" in one frame. The events keep
  // going to the item after the pointer has left it, "up" comes before "end", and there is no
  // click.
  EXPECT_EQ(itemRec->seen, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end"}));
  // The drags add 300 - 155 = 145 and 450 - 300 = 150. The 5 pixels moved under the threshold are
  // not included.
  EXPECT_EQ(itemRec->dragged, (Vector2{295, 0}));
  EXPECT_EQ(slotRec->seen, (std::vector<std::string>{"drop"}));
  EXPECT_EQ(slotRec->droppedFrom, item);
}

TEST_F(DragTest, ADragOverAButtonInAScrollViewScrollsInsteadOfClicking) {
  Canvas* c = MakeCanvas();
  GameObject* view = At(CreateImage(c->transform(), "View", Color::White())->gameObject(), 0, 0, 400, 400);
  view->AddComponent<RectMask2D>();
  auto* sr = view->AddComponent<ScrollRect>();
  GameObject* content = CreateUIObject("Content", view->transform(), {400, 1000});
  auto* crt = RectTransform::Of(content);
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  crt->pivot = {0.5f, 1};
  // The anchors span the view's width, so 0 here means equally wide, while both sit at its top
  // edge, so 1000 is the full height. With the pivot at the top, anchoredPosition.y starts at 0
  // and grows as the content moves up.
  crt->sizeDelta = {0, 1000};
  sr->content = crt;
  sr->horizontal = false;
  Button* b = ButtonAt(content->transform(), "Item", 0, 700, 400, 100);
  int clicked = 0;
  b->onClick.AddListener([&] { ++clicked; });
  Frame();
  float y = RectTransform::Of(b)->screenRect().center().y;
  // Guards the test itself: a press outside the view would also give no click, and the check below
  // would then pass for the wrong reason.
  ASSERT_GT(y, 0);
  ASSERT_LT(y, 400);
  Press(200, y);
  Frame();
  Move(200, y + 60);
  Frame();
  Release(200, y + 60);
  Frame();
  EXPECT_EQ(clicked, 0);
  // The content follows the pointer by the full 60, well within the 1000 - 400 = 600 it extends
  // beyond the view.
  EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 60);
  // The button moved up with the content, so its middle is now 60 higher.
  Tap(200, y + 60);
  EXPECT_EQ(clicked, 1) << "a plain tap still clicks";
}

TEST_F(ClickTest, ComponentsAddedOrRemovedLaterAreSeen) {
  Canvas* c = RectTransform::Of(a)->canvas();
  GameObject* go = At(CreateUIObject("Late", c->transform()), 600, 300, 100, 100);
  Frame();
  // Without a graphic the object has an area but nothing to hit.
  EXPECT_EQ(es().RaycastTopmost({650, 350}), nullptr);
  Image* img = go->AddComponent<Image>();
  Frame();
  EXPECT_EQ(es().RaycastTopmost({650, 350}), go);
  img->set_enabled(false);
  Frame();
  EXPECT_EQ(es().RaycastTopmost({650, 350}), nullptr);
  // Enabled again first, so that the miss below is due to the destruction and not to the disabled
  // state.
  img->set_enabled(true);
  Object::Destroy(img);
  Frame();
  // Destruction happens at the end of a frame, so the second Frame is the first to run without the
  // image.
  Frame();
  EXPECT_EQ(es().RaycastTopmost({650, 350}), nullptr);
  go->AddComponent<Image>();
  Frame();
  EXPECT_EQ(es().RaycastTopmost({650, 350}), go);
}

TEST_F(ClickTest, HitTestsBetweenFramesNeverFollowDestroyedObjects) {
  Object::Destroy(a->gameObject());
  Frame();  // destroyed at the end of this frame, after the layout of its input step
  EXPECT_EQ(es().RaycastTopmost({150, 125}), nullptr);
  EXPECT_TRUE(es().RaycastAll({150, 125}).empty());
  // Objects that remain are still found; the hit is B's label, hence the step to its parent.
  EXPECT_EQ(es().RaycastTopmost({350, 125})->parentObject(), b->gameObject());
}

// Fingers are pointers of their own: a held finger does not stop another one's tap.
TEST_F(ClickTest, FingersPressAndClickEachOnTheirOwn) {
  auto finger = [](int id, TouchPhase phase, float x, float y) { Input::QueueTouch(id, phase, {x, y}); };
  finger(0, TouchPhase::Began, 150, 125);  // holds A
  finger(1, TouchPhase::Began, 700, 600);  // on nothing: the world's
  Frame();
  EXPECT_TRUE(a->IsPressed()) << "a finger on a control shows it pressed";
  EXPECT_TRUE(es().IsTouchTakenByUI(0));
  EXPECT_FALSE(es().IsTouchTakenByUI(1));
  EXPECT_FALSE(es().IsPointerPressTakenByUI()) << "the mouse's rule is the mouse's";
  finger(2, TouchPhase::Began, 350, 125);
  // Begins and ends before the next Frame, so a whole tap within one frame must still click.
  finger(2, TouchPhase::Ended, 350, 125);
  Frame();
  EXPECT_EQ(clicks.b, 1) << "a tap on B while A is held";
  EXPECT_EQ(clicks.a, 0);
  EXPECT_TRUE(es().IsTouchTakenByUI(2)) << "taken up to the frame it lifted";
  // Finger 1 began on nothing, so lifting it over A in the same frame as finger 0 must not add a
  // second click.
  finger(1, TouchPhase::Moved, 150, 125);
  finger(1, TouchPhase::Ended, 150, 125);
  finger(0, TouchPhase::Ended, 150, 125);
  Frame();
  EXPECT_EQ(clicks.a, 1) << "only the finger that pressed A clicks it";
  EXPECT_FALSE(a->IsPressed());
  // The touch still counts as taken in the frame it lifts, so the flag is read as cleared only
  // after one more.
  Frame();
  EXPECT_FALSE(es().IsTouchTakenByUI(0));
  finger(3, TouchPhase::Began, 150, 125);
  finger(3, TouchPhase::Canceled, 0, 0);
  Frame();
  EXPECT_EQ(clicks.a, 1) << "a finger the platform let go of clicks nothing";
}

// Tests and tools read what took each tap from the trace: the object hit, the
// control above it that took the press, and the click only when it came.
TEST_F(ClickTest, TheTraceNamesWhatTookEachPressAndClick) {
  // Added after A's label, so it lies on top and becomes the object hit, while A, its parent,
  // takes the press.
  CreateImage(a->transform(), "Icon", {1, 1, 1, 1}, {20, 20});
  Frame();
  // Starts after the setup frames, so only the events of the taps below are compared.
  TraceCapture trace;
  auto finger = [](TouchPhase phase, float x, float y) { Input::QueueTouch(4, phase, {x, y}); };
  finger(TouchPhase::Began, 150, 125);  // the icon in A's middle
  finger(TouchPhase::Ended, 150, 125);
  Frame();
  finger(TouchPhase::Began, 350, 125);  // B's label, let go of on A: no click
  Frame();
  finger(TouchPhase::Ended, 150, 125);
  Frame();
  Tap(700, 600);  // the mouse, on nothing
  std::vector<std::string> seen;
  for (const auto& o : trace.Objects()) {
    ASSERT_EQ(o["piece"], "ui");
    // Builds "event pointer hit press" for each record, with "-" where a record has no hit entry,
    // as with PointerClick.
    seen.push_back(o["event"].get<std::string>() + " " + std::to_string(o["args"]["pointer"].get<int>()) + " " +
                   o["args"].value("hit", "-") + " " + o["args"]["press"].get<std::string>());
  }
  // Three presses but one click: the finger that pressed B lifted over A, so no click line follows
  // it. The mouse appears as pointer -1, and its press on nothing is traced too.
  EXPECT_EQ(seen, (std::vector<std::string>{"PointerDown 4 /Canvas/A/Icon /Canvas/A", "PointerClick 4 - /Canvas/A",
                                            "PointerDown 4 /Canvas/B/Text /Canvas/B",
                                            "PointerDown -1  "}));
}
