// The movement stick: its dead zone, its rim, and letting go.
#include "platform/voxel/move_stick.h"

#include "../ui/ui_fixture.h"

using namespace vb;

TEST_F(UITest, TheStickTiltsFromItsCentreWithADeadZoneAndLetsGo) {
  Canvas* c = MakeCanvas();
  GameObject* pad = CreateImage(c->transform(), "UIMOVE", {1, 1, 1, 0.3f}, {200, 200})->gameObject();
  At(pad, 100, 100, 200, 200);  // centre (200, 200), radius 100
  auto* player = GameObject::Create("player")->AddComponent<ThirdPersonController>();
  auto* stick = pad->AddComponent<MoveStick>();
  stick->player = player;
  Frame();
  struct Case {
    Vector2 at;
    Vector2 value;
  };
  const Case cases[] = {
      {{210, 205}, {0, 0}},           // inside the dead zone
      {{200, 300}, {0, 1}},           // at the rim
      {{200, 400}, {0, 1}},           // beyond it: at most 1
      {{300, 200}, {1, 0}},
      {{200, 200 - 57.5f}, {0, -0.5f}},  // half-way out of the dead zone
  };
  Input::QueueTouch(4, TouchPhase::Began, {200, 200});
  Frame();
  ASSERT_TRUE(stick->held());
  for (const Case& k : cases) {
    Input::QueueTouch(4, TouchPhase::Moved, k.at);
    Frame();
    EXPECT_NEAR(stick->value().x, k.value.x, 1e-3f) << k.at.x << "," << k.at.y;
    EXPECT_NEAR(stick->value().y, k.value.y, 1e-3f) << k.at.x << "," << k.at.y;
    EXPECT_EQ(player->moveInput, stick->value());
  }
  Input::QueueTouch(4, TouchPhase::Ended, {200, 150});
  Frame();
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(player->moveInput, (Vector2{}));
}
