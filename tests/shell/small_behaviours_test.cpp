// AutoDisable, BillboardText_YAxisOnly, othergo and InAppLoadingMenu.
#include "engine_fixture.h"
#include "platform/render/render.h"
#include "shell/AutoDisable.h"
#include "shell/BillboardText_YAxisOnly.h"
#include "shell/InAppLoadingMenu.h"
#include "shell/othergo.h"

using namespace vb;

namespace {

using SmallBehaviourTest = EngineTest;

// Runs s seconds at 60 steps a second. Adding 0.5 rounds to the nearest step, so 0.9f gives 54
// steps even if the float product falls just short.
void Seconds(Engine& e, float s) {
  for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) e.Step();
}

TEST_F(SmallBehaviourTest, AutoDisableHidesAfterItsDurationAndRestartsWhenShownAgain) {
  GameObject* toast = GameObject::Create("toast");
  toast->SetActive(false);
  // The object is still inactive here, so duration is set before SetActive(true) can start the
  // countdown.
  toast->AddComponent<AutoDisable>()->duration = 1;
  toast->SetActive(true);
  Seconds(engine, 0.9f);
  EXPECT_TRUE(toast->activeSelf());
  // 54 + 12 = 66 steps, or 1.1 s, which is past the duration of 1 s.
  Seconds(engine, 0.2f);
  EXPECT_FALSE(toast->activeSelf());

  toast->SetActive(true);
  Seconds(engine, 0.6f);
  toast->SetActive(false);  // hidden early: its countdown is cancelled
  toast->SetActive(true);   // and starts again
  // 36 steps into the new countdown. Had the first one lived on, 36 + 36 = 72 steps would have
  // passed its 60 and hidden the toast.
  Seconds(engine, 0.6f);
  EXPECT_TRUE(toast->activeSelf());
  Seconds(engine, 0.5f);
  EXPECT_FALSE(toast->activeSelf());

  toast->SetActive(true);
  engine.set_timeScale(0);
  // 300 steps still run, but at time scale 0 they add no game time to the countdown.
  Seconds(engine, 5);
  EXPECT_TRUE(toast->activeSelf()) << "game time";
  engine.set_timeScale(1);
}

TEST_F(SmallBehaviourTest, BillboardTurnsAboutTheVerticalOnly) {
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->set_tag("MainCamera");
  camGo->AddComponent<Camera>();
  GameObject* label = GameObject::Create("label");
  label->transform()->set_position({2, 1, 3});
  label->AddComponent<BillboardText_YAxisOnly>();
  struct Case {
    Vector3 camera;
    Vector3 forward;  // away from the camera, level
  } cases[] = {
      {{2, 1, -2}, {0, 0, 1}},
      {{2, 40, -2}, {0, 0, 1}},     // high above: still level
      {{7, -5, 3}, {-1, 0, 0}},
      {{2.02f, 30, 3.01f}, {-1, 0, 0}},  // right above: keeps the last rotation
  };
  // The expected forward is label minus camera with y dropped, then normalised: (2, 1, 3) - (7,
  // -5, 3) = (-5, 6, 0) gives (-1, 0, 0). The order of the cases matters, because the last camera
  // is only 0.02 and 0.01 off to the side and the label must keep the direction left by the case
  // before it.
  for (const Case& c : cases) {
    camGo->transform()->set_position(c.camera);
    engine.Step();
    Vector3 f = label->transform()->forward();
    EXPECT_NEAR(f.x, c.forward.x, 1e-4f);
    EXPECT_NEAR(f.y, c.forward.y, 1e-4f);
    EXPECT_NEAR(f.z, c.forward.z, 1e-4f);
  }
}

TEST_F(SmallBehaviourTest, MovementControlsHideWhileTheInventoryIsOpen) {
  GameObject* inventory = GameObject::Create("Inventory");
  GameObject *move = GameObject::Create("UIMOVE"), *drag = GameObject::Create("UIDRAG"), *touch = GameObject::Create("Touch");
  auto* o = GameObject::Create("othergo")->AddComponent<othergo>();
  o->UIMOVE = move;
  o->UIDRAG = drag;
  o->Touch = touch;
  o->Inventory = inventory;
  engine.Step();
  EXPECT_FALSE(move->activeSelf());
  EXPECT_FALSE(drag->activeSelf());
  EXPECT_FALSE(touch->activeSelf());
  inventory->SetActive(false);
  engine.Step();
  EXPECT_TRUE(move->activeSelf() && drag->activeSelf() && touch->activeSelf());
  // With no inventory to look at and no UIDRAG to switch, the step must still get through and
  // leave UIMOVE shown.
  o->Inventory.reset();
  o->UIDRAG.reset();
  engine.Step();  // missing references are skipped
  EXPECT_TRUE(move->activeSelf());
}

TEST_F(SmallBehaviourTest, LoadingScreenRemovesItsWholeHierarchy) {
  GameObject* screen = GameObject::Create("Loading");
  GameObject* bar = GameObject::Create("bar");
  bar->transform()->SetParent(screen->transform());
  GameObject* inner = GameObject::Create("inner");
  inner->transform()->SetParent(bar->transform());
  auto* l = inner->AddComponent<InAppLoadingMenu>();
  GameObject* other = GameObject::Create("other");
  engine.Step();
  // A Ref tests false once its object is destroyed, which the raw pointers cannot tell. destroyMe
  // is called two levels down, yet the root must go too.
  Ref<GameObject> screenRef(screen), barRef(bar);
  l->destroyMe();
  engine.Step();
  EXPECT_FALSE(screenRef);
  EXPECT_FALSE(barRef);
  EXPECT_FALSE(other->destroyed());
}

}  // namespace
