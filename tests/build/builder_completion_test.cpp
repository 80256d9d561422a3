// The completion marker, the shape camera's framing, reveal and orbit, Back,
// and what the builder takes with it when destroyed.
#include <memory>

#include "build/builder_fixture.h"
#include "platform/engine/collider.h"

using namespace vb;
using B = VP1_ModelDefinitionBitByBitBuilder;

namespace {

// Brings the builder to the end of a model and checks what completion sets off: a marker above the
// model, and the shape camera aimed at its centre, swung from a top view to an angled one and then
// kept turning. BuildAtOnce goes through the same UI calls a player would make, so a test sets the
// builder's fields first and builds afterwards. Reveal and orbit are spread over frames; tests
// step the engine and compare the camera offset and the axis value with the time passed. Cells
// stay filled between builds, so a second build lands on top of the first unless the cell is
// cleared.
class BuilderCompletionTest : public BuilderTest {
 public:
  // Builds the model one tap per voxel without animation, so it completes at once.
  void BuildAtOnce(const ModelDefinition* m) {
    builder->model = m;
    // With the animation off a tap places its voxel at once, so the loop below can finish the
    // model without stepping the engine.
    builder->animateEachPlacedVoxel = false;
    builder->UI_ShowPreview();
    // An ASSERT in a helper only leaves the helper. The test goes on after the call, but the
    // failure is still recorded.
    ASSERT_TRUE(builder->previewValid);
    // The first call starts the build and the later ones are taps, until the builder clears its
    // building flag after the last voxel.
    builder->UI_StartPlacing();
    while (builder->building) builder->UI_StartPlacing();
    ASSERT_TRUE(builder->completionTriggered);
  }
  Transform* Marker() const { return builder->activeMarker.get(); }
  static void ExpectNear(Vector3 got, Vector3 want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
  }
};

TEST_F(BuilderCompletionTest, OneVoxelModelGetsTheMinimumDistanceAndAMarkerAbove) {
  BuildAtOnce(Bits(1, 1, 1, {0}, 1));
  // The voxel sits at (10.5, 6.5, 20.5).
  ASSERT_NE(Marker(), nullptr);
  EXPECT_EQ(Marker()->gameObject()->name(), "ShapeMarker");
  // One cell above the voxel's centre: 6.5 + 1 = 7.5.
  EXPECT_EQ(Marker()->position(), Vector3(10.5f, 7.5f, 20.5f));
  EXPECT_EQ(Marker()->gameObject()->GetComponent<MeshRenderer>(), nullptr) << "an empty object by default";
  EXPECT_TRUE(shapeCam->gameObject()->activeSelf());
  ASSERT_TRUE(shapeCam->Follow);
  // The camera follows and looks at the same object, so moving that one target moves both the
  // orbit's centre and the aim.
  EXPECT_EQ(shapeCam->Follow.get(), shapeCam->LookAt.get());
  EXPECT_EQ(shapeCam->Follow->gameObject()->name(), "ShapeCamTarget");
  EXPECT_EQ(shapeCam->Follow->position(), Vector3(10.5f, 6.5f, 20.5f));
  // 2.8 raised to 8, seen from straight above (the reveal has taken its first small step).
  ExpectNear(orbit->followOffset, {0, 8, 0}, 0.01f);
  EXPECT_EQ(orbit->horizontalAxis.maxSpeed, 0);
  EXPECT_FLOAT_EQ(composer->screenX, 0.35f);
  EXPECT_FLOAT_EQ(composer->screenY, 0.5f);
}

TEST_F(BuilderCompletionTest, SuggestedDistance) {
  struct Case {
    Vector3 span;
    float padding, want;
  } cases[] = {
      {{0, 0, 0}, 2, 8},
      {{9, 5, 3}, 2, 15.9f},
      {{3, 5, 9}, 2, 15.9f},  // the wider of x and z
      {{9, 0, 3}, 2, 12.7f},  // height at least 1
      {{4, 2, 0}, 0, 8},      // 6.0 raised to 8
      {{4, 2, 0}, 3, 9.0f},
  };
  // The wanted values fit 1.1 times the wider of x and z, plus 0.8 times the height, plus the
  // padding, and never less than 8. For a span of (9, 5, 3) and padding 2 that is 9.9 + 4 + 2 =
  // 15.9; for (4, 2, 0) and padding 3 it is 4.4 + 1.6 + 3 = 9.
  for (const Case& c : cases) {
    builder->extraPadding = c.padding;
    // An uneven corner, partly below zero, shows that only the span counts and not where the model
    // stands.
    Vector3 min{-3.5f, 2.5f, 7.5f};
    EXPECT_NEAR(builder->ComputeSuggestedDistance(min, min + c.span), c.want, 1e-4f) << c.span.x << c.span.y << c.span.z;
  }
}

TEST_F(BuilderCompletionTest, SpanNineFiveThreeFramesAtFifteenPointNineAndRevealsToTheAngledView) {
  // Voxel centres 9 apart along x, 5 along y and 3 along z.
  BuildAtOnce(Bits(10, 6, 4, {0, 9 + 3 * 10 + 5 * 40}, 1));
  Vector3 min, max;
  ASSERT_TRUE(builder->TryGetBuiltBounds(min, max));
  // Voxel indexes run along x, then z, then y. In a 10 by 6 by 4 model index 9 + 3 * 10 + 5 * 40 =
  // 239 is the corner opposite index 0, so two voxels give the full bounds.
  EXPECT_EQ(max - min, Vector3(9, 5, 3));
  EXPECT_EQ(shapeCam->Follow->position(), (min + max) * 0.5f);
  ExpectNear(orbit->followOffset, {0, 15.9f, 0}, 0.02f);
  // The angled view is as far back as the suggested distance and three quarters of it up: 15.9 *
  // 0.75 = 11.925. The minimum distance 8 gives (0, 6, -8) in the same way.
  const Vector3 angled{0, 11.925f, -15.9f};
  // 1.2 seconds at 60 frames a second are 72 frames. The margin of 2 allows for the step already
  // taken at completion and for easing that comes within the tolerance a little early.
  int frames = StepUntil([&] { return Distance(orbit->followOffset, angled) < 1e-4f; }, 200);
  EXPECT_NEAR(frames, 72, 2) << "1.2 s";
  ExpectNear(orbit->followOffset, {0, 11.925f, -15.9f});
  float angle = orbit->horizontalAxis.value;
  EXPECT_GT(angle, 0) << "the orbit turns meanwhile";
  Frames(60);
  ExpectNear(orbit->followOffset, {0, 11.925f, -15.9f});
  // Sixty frames are one second, so the difference is the turning speed itself.
  EXPECT_NEAR(orbit->horizontalAxis.value - angle, 25, 0.01f) << "25 degrees per second";
}

TEST_F(BuilderCompletionTest, RevealEasesSmoothlyFromAboveToTheAngle) {
  BuildAtOnce(Bits(1, 1, 1, {0}, 1));
  // The first step of the reveal runs inside the completion; halfway is at 0.6 s.
  Vector3 start{0, 8, 0}, end{0, 6, -8};
  ExpectNear(orbit->followOffset, Lerp(start, end, 0), 0.02f);
  Frames(35);  // t = 36 frames / 72
  // 35 frames and the step taken at completion make 36 of 72. The easing passes one half at half
  // time, so the offset is midway between the two views, (0, 7, -4).
  ExpectNear(orbit->followOffset, Lerp(start, end, 0.5f), 1e-3f);
}

TEST_F(BuilderCompletionTest, RevealOfZeroDurationEndsAfterItsFirstFrame) {
  builder->revealDuration = 0;
  builder->orbitAfterComplete = false;
  BuildAtOnce(Bits(1, 1, 1, {0}, 1));
  Vector3 angled{0, 6, -8};
  ExpectNear(orbit->followOffset, angled);
  // A value the reveal would never choose, so a later write to the offset shows. The same trick
  // below proves that the routine has stopped writing.
  orbit->followOffset = {1, 1, 1};
  engine.Step();
  ExpectNear(orbit->followOffset, angled);  // the routine's last act
  orbit->followOffset = {1, 1, 1};
  Frames(3);
  EXPECT_EQ(orbit->followOffset, Vector3(1, 1, 1)) << "ended";
}

TEST_F(BuilderCompletionTest, WithoutTopDownOrOrbitTheCameraStartsAngledOrStaysStill) {
  struct Case {
    bool topDown, orbitOn;
  } cases[] = {{false, true}, {true, false}, {false, false}};
  for (const Case& c : cases) {
    builder->startFromTopDown = c.topDown;
    builder->orbitAfterComplete = c.orbitOn;
    orbit->horizontalAxis.value = 0;
    // Clears what the previous case left in the builder before the next model is started.
    builder->UI_CancelPlacing();
    BuildAtOnce(Bits(1, 1, 1, {0}, 1));
    if (!c.topDown) {
      ExpectNear(orbit->followOffset, {0, 6, -8});
      orbit->followOffset = {1, 2, 3};  // a reveal would overwrite this
    }
    // The whole reveal takes 72 frames, so 80 are past its end.
    Frames(80);  // past any reveal, which a later framing would not stop
    if (!c.topDown) {
      EXPECT_EQ(orbit->followOffset, Vector3(1, 2, 3));
    }
    EXPECT_EQ(orbit->horizontalAxis.value > 0, c.orbitOn) << c.topDown << c.orbitOn;
    // Removes the voxel just built, so the next case starts on the same ground and its framing is
    // comparable.
    env->world.ClearCell({10, 6, 20});
  }
}

TEST_F(BuilderCompletionTest, MarkerGoesAboveTheFirstStepOfTheTopLayer) {
  // Two top voxels at the same height: (x 1, z 0) comes before (x 0, z 1) in the queue.
  const int sx = 3, sz = 2, layer = sx * sz;
  // The three voxels are indexes 0, 7 and 9: one at the bottom and two in the upper layer of six
  // cells. Both upper ones have the same height, so only the queue order, z before x, decides
  // which gets the marker.
  BuildAtOnce(Bits(sx, 2, sz, {0, 1 + 0 * sx + layer, 0 + 1 * sx + layer}, 1));
  // Top cells: (1 - 1, 2, 0 - 1) and (0 - 1, 2, 1 - 1) from the origin (10.5, 5.5, 20.5).
  EXPECT_EQ(Marker()->position(), Vector3(10.5f, 8.5f, 19.5f));
}

TEST_F(BuilderCompletionTest, MarkerSettings) {
  GameObject* parent = GameObject::Create("Markers");
  parent->transform()->set_position({3, 4, 5});
  builder->markerParent = parent->transform();
  builder->markerOffset = {0, 2, 0};
  builder->markerScale = {2, 3, 4};
  builder->markerName = "Flag";
  builder->spawnCubeMarker = true;
  BuildAtOnce(Bits(1, 1, 1, {0}, 1));
  Transform* m = Marker();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->name(), "Flag");
  EXPECT_EQ(m->parent(), parent->transform());
  // The marker's parent stands at (3, 4, 5), but the position is still the world one: 6.5 for the
  // voxel, 1 for the cell above it and 2 from the offset give 9.5.
  ExpectNear(m->position(), {10.5f, 9.5f, 20.5f});  // three cells above the voxel's centre
  EXPECT_EQ(m->localScale(), Vector3(2, 3, 4));
  EXPECT_NE(m->gameObject()->GetComponent<MeshRenderer>(), nullptr);
  // Destroying a component takes effect at the end of a frame, so the cube's collider is only sure
  // to be gone after a step.
  engine.Step();
  EXPECT_EQ(m->gameObject()->GetComponent<BoxCollider>(), nullptr);
}

TEST_F(BuilderCompletionTest, EveryBuildAddsAMarkerAndReusesTheTarget) {
  BuildAtOnce(Bits(1, 1, 1, {0}, 1));
  Transform* first = Marker();
  Transform* target = builder->shapeCamTarget.get();
  BuildAtOnce(Bits(1, 1, 1, {0}, 2));  // the aim now hits the first voxel
  // activeMarker points to the newest marker. The older one is not destroyed, hence the count of
  // two, while the camera target is moved and used again.
  EXPECT_NE(Marker(), first);
  EXPECT_EQ(CountActive("ShapeMarker"), 2);
  EXPECT_EQ(builder->shapeCamTarget.get(), target);
  EXPECT_EQ(CountNamed("ShapeCamTarget"), 1);
  EXPECT_EQ(target->position(), Vector3(10.5f, 8.5f, 20.5f));
}

TEST_F(BuilderCompletionTest, NewFramingStopsTheOldOrbit) {
  BuildAtOnce(Bits(1, 1, 1, {0}, 1));
  // A copy of the handle still refers to the first orbit after the builder has replaced its own.
  Coroutine old = builder->camOrbitRoutine;
  ASSERT_TRUE(old.IsRunning());
  BuildAtOnce(Bits(1, 1, 1, {0}, 2));
  EXPECT_FALSE(old.IsRunning());
  EXPECT_TRUE(builder->camOrbitRoutine.IsRunning());
  float a = orbit->horizontalAxis.value;
  engine.Step();
  // One orbit turns 25 / 60, about 0.417 degrees in a frame; an old one still running would double
  // that to 0.833.
  EXPECT_NEAR(orbit->horizontalAxis.value - a, 25.0f / 60, 1e-4f) << "one orbit, not two";
}

TEST_F(BuilderCompletionTest, WithoutShapeCamOnlyTheMarkerAndWithoutTheSwitchNothing) {
  builder->ShapeCam = nullptr;
  BuildAtOnce(Bits(1, 1, 1, {0}, 1));
  EXPECT_NE(Marker(), nullptr);
  EXPECT_EQ(builder->shapeCamTarget.get(), nullptr);
  EXPECT_FALSE(shapeCam->gameObject()->activeSelf());

  builder->spawnMarkerOnComplete = false;
  builder->ShapeCam = shapeCam;
  // The field still holds the marker of the first build. Cleared, it can only be set again by the
  // build that follows.
  builder->activeMarker = nullptr;
  BuildAtOnce(Bits(1, 1, 1, {0}, 2));
  EXPECT_EQ(Marker(), nullptr);
  // The camera is assigned again here and still stays off, so the marker switch governs the camera
  // framing as well.
  EXPECT_FALSE(shapeCam->gameObject()->activeSelf());
}

TEST_F(BuilderCompletionTest, CameraWithoutRigComponentsGetsOnlyItsTargets) {
  Object::Destroy(orbit);
  Object::Destroy(composer);
  // The components are really gone only after a step; building before it would still find them.
  engine.Step();
  BuildAtOnce(Bits(1, 1, 1, {0}, 1));
  EXPECT_TRUE(shapeCam->gameObject()->activeSelf());
  EXPECT_TRUE(shapeCam->Follow);
  Frames(3);
  EXPECT_FALSE(builder->camOrbitRoutine.IsRunning()) << "the orbit ends at once";
}

TEST_F(BuilderCompletionTest, BoundsCoverEveryQueuedStep) {
  Vector3 min, max;
  // Before a model is queued there is nothing to measure. The bounds stay inside out, the minimum
  // at the largest float and the maximum at the lowest, so the first point added would replace
  // both.
  EXPECT_FALSE(builder->TryGetBuiltBounds(min, max));
  EXPECT_EQ(min, Vector3(kFloatMax, kFloatMax, kFloatMax));
  EXPECT_EQ(max, Vector3(-kFloatMax, -kFloatMax, -kFloatMax));
  ShowAndBegin(Box(3, 2, 4, 1));
  ASSERT_TRUE(builder->TryGetBuiltBounds(min, max));  // placed or not
  // A 3 by 2 by 4 box has centres 2, 1 and 3 apart. Its width runs one cell to either side of x
  // 10.5, and its even depth two cells back and one forward from z 20.5.
  EXPECT_EQ(min, Vector3(9.5f, 6.5f, 18.5f));
  EXPECT_EQ(max, Vector3(11.5f, 7.5f, 21.5f));
}

TEST_F(BuilderCompletionTest, BackRestoresTheNormalDistancesAndThePlayersView) {
  BuildAtOnce(Bits(1, 1, 1, {0}, 1));
  // Showing the preview widens the player's camera distance to 30, which gives Back something to
  // restore.
  builder->UI_ShowPreview();  // zoomed
  ASSERT_EQ(player->cameraDistance, 30);
  builder->Back();
  EXPECT_EQ(player->cameraDistance, 6);
  EXPECT_EQ(player->maxDistance, 20);
  EXPECT_EQ(player->minDistance, 2);
  EXPECT_FALSE(shapeCam->gameObject()->activeSelf());
}

TEST_F(BuilderCompletionTest, DestroyingTheBuilderTakesItsCubesAndMaterials) {
  builder->model = Box(2, 1, 2, 1);
  // This block stands in one of the cells the 2 by 1 by 2 model will fill, so the preview has to
  // mark an overlap and an overlay cube exists to be checked.
  env->world.SetVoxel({9, 6, 20}, env->stock.wood);
  builder->UI_ShowPreview();
  Ref<GameObject> blueprint = builder->highlightGO;
  builder->UI_StartPlacing();  // ghost and animation cube, the overlay pooled
  ASSERT_EQ(builder->overlapPool.size(), 1u);
  // A Ref turns false once its object is destroyed, so it can be tested afterwards, when a plain
  // pointer could not.
  Ref<GameObject> ghost = builder->nextGhostGO, proxy = builder->placeProxyGO, pooled = builder->overlapPool[0];
  // Weak pointers do not keep the materials alive. If they have expired after the step, nothing
  // else still holds the builder's materials.
  std::weak_ptr<Material> mats[] = {builder->nextGhostMat, builder->placeProxyMat, builder->overlapFillMat,
                                    builder->overlapEdgeMat};
  std::weak_ptr<Tween> tween = builder->placeProxyTween;
  ASSERT_TRUE(ghost && proxy && pooled);
  Object::Destroy(builder->gameObject());
  engine.Step();
  EXPECT_FALSE(ghost);
  EXPECT_FALSE(proxy);
  EXPECT_FALSE(pooled);
  for (auto& m : mats) EXPECT_TRUE(m.expired());
  EXPECT_TRUE(blueprint) << "the blueprint belongs to the voxel engine";
  // The tween may be freed or merely stopped; what matters is that it is no longer active.
  EXPECT_TRUE(tween.expired() || !tween.lock()->IsActive());
  Frames(10);  // the killed tween never calls back into the dead builder
}

}  // namespace
