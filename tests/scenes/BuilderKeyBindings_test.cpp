/*
 * Checks that the builder ignores input which belongs to the UI. The fixture puts
 * BuilderKeyBindings on the builder's own object and adds one HUD button; the tests queue mouse,
 * key and text events, and each engine Step lets the UI, the bindings and the builder react to
 * them. What counts is the builder's state afterwards: whether a build started, how many voxels
 * were placed, and which inputs are switched off for the moment.
 */
#include "scenes/BuilderKeyBindings.h"

#include <gtest/gtest.h>

#include "build/builder_fixture.h"
#include "platform/ui/ui.h"

using namespace vb;

// The pointer rule: a left press on a HUD control is the control's, not a tap on the world.
class BuilderPointerRuleTest : public BuilderTest {
 protected:
  void SetUp() override {
    engine.screenWidth = 1280;
    engine.screenHeight = 720;
    MakeScene();
    keys = builder->gameObject()->AddComponent<BuilderKeyBindings>();
    keys->builder = builder;
    Canvas* c = CreateCanvas("HUD", {0, 0});
    hud = CreateButton(c->transform(), "Build", "Build", {200, 100});
    RectTransform* rt = RectTransform::Of(hud);
    rt->SetAnchor({0, 0});
    rt->anchoredPosition = {20, 20};
    hud->onClick.AddListener([this] { ++hudClicks; });
    engine.Step();
  }
  // Press and release get a frame each, so a Click is two steps and returns just after the release
  // frame. The bindings are still holding the mouse key back at that point.
  void Click(float x, float y) {
    Input::QueueMouseButton(0, true, {x, y, 0});
    engine.Step();
    Input::QueueMouseButton(0, false, {x, y, 0});
    engine.Step();
  }
  BuilderKeyBindings* keys = nullptr;
  Button* hud = nullptr;
  int hudClicks = 0;
};

TEST_F(BuilderPointerRuleTest, ATapOnAHudButtonNeitherStartsNorPlaces) {
  builder->UI_ShowPreview();
  Click(100, 60);
  EXPECT_EQ(hudClicks, 1);
  EXPECT_FALSE(builder->building) << "the tap on the button did not start the build";
  EXPECT_EQ(builder->startBitByBitKey, KeyCode::None) << "off through the frame of the release";
  engine.Step();
  EXPECT_EQ(builder->startBitByBitKey, KeyCode::Mouse0) << "and back after it";

  Click(700, 400);  // on the world
  EXPECT_TRUE(builder->building);
  EXPECT_EQ(builder->queueIndex, 1);
  // Waits out the placing animation, so that when the next tap places nothing, the button is the
  // reason and not a busy builder.
  StepUntil([&] { return !builder->placingAnimBusy; });

  Click(100, 60);
  EXPECT_EQ(hudClicks, 2);
  EXPECT_EQ(builder->queueIndex, 1) << "no voxel placed by the tap on the button";
  Click(700, 400);
  EXPECT_EQ(builder->queueIndex, 2);
}

TEST_F(BuilderPointerRuleTest, AFocusedInputFieldKeepsTheKeyboard) {
  Canvas* c = RectTransform::Of(hud)->canvas();
  Image* box = CreateImage(c->transform(), "Name", Color::White(), {300, 60});
  // The opposite corner from the HUD button, so a click on the field cannot land on both.
  RectTransform::Of(box)->SetAnchor({1, 1});
  auto* field = box->gameObject()->AddComponent<InputField>();
  engine.Step();
  Rect r = RectTransform::Of(box)->screenRect();
  Click(r.center().x, r.center().y);
  ASSERT_TRUE(field->isFocused());
  builder->UI_ShowPreview();
  // One keystroke arrives both as a key and as text: the builder has to ignore the first while the
  // field takes the second.
  Input::QueueKey(KeyCode::E, true);  // place all, were it not typing
  Input::QueueText("e");
  engine.Step();
  Input::QueueKey(KeyCode::E, false);
  engine.Step();
  EXPECT_FALSE(builder->building);
  EXPECT_EQ(field->text(), "e");
  Input::QueueKey(KeyCode::Return, true);
  engine.Step();
  Input::QueueKey(KeyCode::Return, false);
  engine.Step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(builder->allowKeyboardInput) << "given back once the edit ended";
}
