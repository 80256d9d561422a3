// The running build: taps, the grow animation, place all, cancel, the
// finish paths, the keys and the controls.
#include <algorithm>
#include <functional>
#include <ostream>
#include <tuple>

#include "build/builder_fixture.h"

using namespace vb;

namespace {

// Adds the two waits that the placement tests share. Test bodies drive the builder through its UI
// calls, its internals or queued keys, then read its public fields, the log and the recorded panel
// events.
class BuilderPlacementTest : public BuilderTest {
 public:
  // Taps start that many times, waiting out each grow animation.
  void TapAndSettle(int taps) {
    // The first tap places a voxel only if the blueprint is already shown. Without it that tap
    // merely shows the blueprint, and n taps would place n - 1 voxels.
    for (int i = 0; i < taps; ++i) {
      builder->UI_StartPlacing();
      StepUntil([&] { return !builder->placingAnimBusy; });
    }
  }
  // Frames until the log has the line; gives the game time it took from `since`.
  double SecondsUntilLine(const std::string& line, double since) {
    // Contains looks at the whole captured log, so a line left by an earlier build ends the wait
    // at once. Clear the log before timing a second build. The result moves in whole frames, which
    // is why callers allow half a frame, 0.5 / 60 s.
    StepUntil([&] { return log.Contains(line); }, 2000);
    return engine.time() - since;
  }
};

// --- controls ---------------------------------------------------------------

// -1: left as it was; 0: hidden or inactive (normal distances); 1: shown or active (zoom).
struct Expect {
  // moves stands for the six move buttons and for rotate, which are expected to switch together.
  // zoom covers three player distances at once: 1 means 30, 50, 30 and 0 means 6, 20, 2 for
  // current, maximum and minimum.
  int show, start, startParent, cancel, moves, placeAll, playerControls, zoom;
};

// One row of the table. setup brings the flow to the point before the switch, and only what act
// does is judged. panels is the exact list of events act may raise, in order, so an empty list
// demands silence.
struct Column {
  const char* name;
  std::function<void(BuilderPlacementTest&)> setup, act;
  Expect expect;
  std::vector<std::pair<bool, Panels>> panels;
  bool placeModelHidden;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of a raw byte dump.
void PrintTo(const Column& c, std::ostream* os) { *os << c.name; }

// Run twice: as the flow leaves the controls, and with those the column
// leaves alone flipped, so that leaving one alone is seen whatever its state.
class BuilderControlTable : public BuilderPlacementTest,
                            public ::testing::WithParamInterface<std::tuple<Column, bool>> {};

// Compares the controls, zoom and panel events after act with a snapshot taken between setup and
// act.
TEST_P(BuilderControlTable, SwitchesOnlyItsControls) {
  const auto& [c, flip] = GetParam();
  c.setup(*this);

  // The comparison uses activeSelf, so start can be judged apart from startParent although it is
  // its child: hiding the parent leaves the child's own flag as it was.
  std::vector<std::pair<GameObject*, int>> watched = {
      {show->gameObject(), c.expect.show},     {start->gameObject(), c.expect.start},
      {startParent, c.expect.startParent},     {cancel->gameObject(), c.expect.cancel},
      {rotate->gameObject(), c.expect.moves},  {placeAll->gameObject(), c.expect.placeAll},
      {playerControls, c.expect.playerControls}};
  for (Button* m : moves) watched.push_back({m->gameObject(), c.expect.moves});
  std::vector<bool> before;
  for (auto& [go, want] : watched) {
    // Only controls the row claims to leave alone are flipped. The snapshot is taken after the
    // flip, so a control that act wrongly sets shows up in at least one of the two runs.
    if (want < 0 && flip) go->SetActive(!go->activeSelf());
    before.push_back(go->activeSelf());
  }
  if (c.expect.zoom < 0) {
    // 7, 21 and 3 differ from both the normal 6, 20, 2 and the zoomed 30, 50, 30, so a write of
    // either set is noticed.
    player->cameraDistance = flip ? 7 : player->cameraDistance;
    player->maxDistance = flip ? 21 : player->maxDistance;
    player->minDistance = flip ? 3 : player->minDistance;
  }
  const float keptDistance = player->cameraDistance, keptMax = player->maxDistance, keptMin = player->minDistance;
  // The panel is switched on so that hiding it can be seen, and events raised by setup are
  // dropped. PlaceAllRoutineEnd needs this, as its setup has already raised the Gameplay event.
  PlaceModelPanel()->SetActive(true);
  panelEvents.clear();

  c.act(*this);

  for (size_t i = 0; i < watched.size(); ++i) {
    auto [go, want] = watched[i];
    bool expected = want < 0 ? before[i] : want == 1;
    EXPECT_EQ(go->activeSelf(), expected) << c.name << ": " << go->name();
  }
  // The test for a negative value must come first, because -1 counts as true in the second
  // conditional and would select the zoomed distances.
  struct Dist {
    float d, max, min;
  } want = c.expect.zoom < 0 ? Dist{keptDistance, keptMax, keptMin} : c.expect.zoom ? Dist{30, 50, 30} : Dist{6, 20, 2};
  EXPECT_EQ(player->cameraDistance, want.d) << c.name;
  EXPECT_EQ(player->maxDistance, want.max) << c.name;
  EXPECT_EQ(player->minDistance, want.min) << c.name;
  EXPECT_EQ(panelEvents, c.panels) << c.name;
  EXPECT_EQ(PlaceModelPanel()->activeSelf(), !c.placeModelHidden) << c.name;
}

// Serves as setup for a row that starts from the fixture's own state, in which the first frame has
// already hidden the build controls.
void Nothing(BuilderPlacementTest&) {}
void Show(BuilderPlacementTest& t) { t.builder->UI_ShowPreview(); }

// Seven rows combined with both flip values give 14 tests, named like Cancel and Cancel_Flipped.
INSTANTIATE_TEST_SUITE_P(
    BuilderColumns, BuilderControlTable,
    ::testing::Combine(::testing::Values(
        Column{"ShowBlueprint", Nothing, Show, {0, 1, 1, 1, 1, 1, 0, 1}, {}, false},
        Column{"StartPlacing", Show, [](auto& t) { t.builder->UI_StartPlacing(); }, {0, -1, -1, 1, 0, 1, 1, 0}, {},
               false},
        Column{"PlaceAll",
               Show,
               [](auto& t) { t.builder->UI_PlaceAll(); },
               {0, -1, -1, 1, 0, 0, 1, 0},
               {{true, Panels::Gameplay}},
               true},
        Column{"Cancel",
               [](auto& t) {
                 // Cancel is tried on a running build whose first cube is still growing.
                 t.builder->UI_ShowPreview();
                 t.builder->UI_StartPlacing();
               },
               [](auto& t) { t.builder->UI_CancelPlacing(); },
               {1, 0, 0, 0, 0, -1, 1, 0},
               {},
               false},
        Column{"LastStepFinishRoutine",
               [](auto& t) {
                 // The default 2 x 1 x 2 model has four steps, so three settled taps leave exactly
                 // one. The last tap belongs to setup because it switches controls itself, and act
                 // then shows only what the finish routine does.
                 t.builder->UI_ShowPreview();
                 t.TapAndSettle(3);
                 t.builder->UI_StartPlacing();  // the fourth and last step
                 ASSERT_TRUE(t.builder->placingAnimBusy);
               },
               [](auto& t) { t.StepUntil([&] { return t.log.Contains("[VP1] Build complete."); }); },
               {1, 0, 0, -1, -1, 0, -1, -1},
               {{true, Panels::Complete}},
               true},
        Column{"LastStepCompleteBuildFlow",
               [](auto& t) {
                 // With the animation off no tap is dropped, so three taps in a row reach index 3
                 // without a frame between them. act then calls PlaceNextBit directly, since
                 // UI_StartPlacing would switch controls of its own and blur the result.
                 t.builder->animateEachPlacedVoxel = false;
                 t.builder->UI_ShowPreview();
                 for (int i = 0; i < 3; ++i) t.builder->UI_StartPlacing();
                 ASSERT_EQ(t.builder->queueIndex, 3);
               },
               [](auto& t) { t.builder->PlaceNextBit(); },
               {1, 0, 0, -1, -1, 0, -1, -1},
               {{true, Panels::Complete}},
               true},
        Column{"PlaceAllRoutineEnd",
               [](auto& t) {
                 // UI_PlaceAll has switched its controls before the snapshot, so the row covers
                 // the routine's end alone: a Complete event and no control touched.
                 t.builder->UI_ShowPreview();
                 t.builder->UI_PlaceAll();
               },
               [](auto& t) { t.StepUntil([&] { return t.log.Contains("[VP1] Placed ALL in time."); }); },
               {-1, -1, -1, -1, -1, -1, -1, -1},
               {{true, Panels::Complete}},
               false}),
                       ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Flipped" : "");
    });

class BuilderFirstFrameTest : public BuilderPlacementTest {
 protected:
  // Leaves out the engine step of the base SetUp, so the tests here see the scene before the
  // builder's Start has run.
  void SetUp() override { MakeScene(); }
};

TEST_F(BuilderFirstFrameTest, FirstFrameBindsTheButtonsAndHidesTheBuildControls) {
  // Both objects are switched off beforehand. Had they stayed active, a Start that leaves them
  // alone would look the same as one that switches them on.
  show->gameObject()->SetActive(false);
  playerControls->SetActive(false);
  EXPECT_EQ(start->onClick.ListenerCount(), 0);
  engine.Step();
  // Exactly one listener matters: a second binding would run the operation twice for each click.
  for (Button* b : {show, start, cancel, rotate, placeAll}) EXPECT_EQ(b->onClick.ListenerCount(), 1) << b->name();
  for (Button* b : moves) EXPECT_EQ(b->onClick.ListenerCount(), 1);
  EXPECT_FALSE(show->gameObject()->activeSelf()) << "left alone";
  EXPECT_FALSE(playerControls->activeSelf()) << "left alone";
  EXPECT_FALSE(start->gameObject()->activeSelf());
  EXPECT_FALSE(startParent->activeSelf());
  EXPECT_FALSE(cancel->gameObject()->activeSelf());
  EXPECT_FALSE(rotate->gameObject()->activeSelf());
  EXPECT_FALSE(placeAll->gameObject()->activeSelf());
  for (Button* b : moves) EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(BuilderPlacementTest, CreationTakesTheMainCameraAndThePlayersDistances) {
  EXPECT_EQ(builder->cam.get(), camera);
  EXPECT_EQ(builder->cameraDistance, 6);
  EXPECT_EQ(builder->cameraMaxDistance, 20);
  EXPECT_EQ(builder->cameraMinDistance, 2);
  // Zooming in overwrites the player's distance with 30, so the 6 that returns afterwards can't be
  // read back from the player. The builder has to hold it.
  builder->HandleCamZoom(true);
  EXPECT_EQ(player->cameraDistance, 30);
  builder->HandleCamZoom(false);
  EXPECT_EQ(player->cameraDistance, 6);
}

TEST_F(BuilderPlacementTest, ButtonsRunTheirOperations) {
  show->Click();
  EXPECT_TRUE(builder->previewShown);
  // In the order of the moves array: up, down, left, right, forward, back. Left and right run
  // along x, forward and back along z.
  const Vector3Int steps[6] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int i = 0; i < 6; ++i) {
    // Starting from zero each time keeps the steps apart. Otherwise up followed by down would give
    // zero and hide an error in either.
    builder->blueprintOffset = {0, 0, 0};
    ASSERT_TRUE(moves[i]->Click());
    EXPECT_EQ(builder->blueprintOffset, steps[i]) << i;
  }
  builder->blueprintOffset = {0, 0, 0};
  ASSERT_TRUE(rotate->Click());
  EXPECT_EQ(builder->rotationDegrees, 90);
  ASSERT_TRUE(start->Click());
  EXPECT_TRUE(builder->building);
  EXPECT_EQ(builder->queueIndex, 1);
  // Place all is ignored while a cube is growing, so the click below needs the animation to be
  // over.
  StepUntil([&] { return !builder->placingAnimBusy; });
  ASSERT_TRUE(placeAll->Click());
  EXPECT_TRUE(SawPanel(true, Panels::Gameplay));
  ASSERT_TRUE(cancel->Click());
  EXPECT_FALSE(builder->building);
  EXPECT_TRUE(log.Contains("[VP1] Cancelled."));
}

// --- one at a time ------------------------------------------------------------

TEST_F(BuilderPlacementTest, FirstTapOnlyShowsTheBlueprintSecondStartsAndPlaces) {
  builder->UI_StartPlacing();
  EXPECT_TRUE(builder->previewShown);
  EXPECT_TRUE(builder->previewValid);
  EXPECT_FALSE(builder->building);
  EXPECT_FALSE(builder->queue.has_value());
  EXPECT_FALSE(start->gameObject()->activeSelf()) << "the first tap switches no controls";
  // The first step's cell. The model is two wide and centred on the aimed voxel (10.5, 5.5, 20.5),
  // so its low corner lies one cell back in x and z, and offsetY 1 lifts it: (9.5, 6.5, 19.5).
  EXPECT_FALSE(Solid({9.5, 6.5, 19.5}));

  builder->UI_StartPlacing();
  EXPECT_TRUE(builder->building);
  EXPECT_EQ(builder->queueIndex, 1);
  EXPECT_TRUE(Solid({9.5, 6.5, 19.5}));
  EXPECT_TRUE(log.Contains("[VP1] Build started. queued=4, rot=0, duplicates=0 | sizes sx=2 sy=1 sz=2 | mapping=XZY"));
}

TEST_F(BuilderPlacementTest, TapPlacesAtOnceAndAgainWhenTheCubeHasGrown) {
  builder->UI_ShowPreview();
  builder->UI_StartPlacing();
  Vector3d cell = WorldOf(builder->queue->front());
  EXPECT_TRUE(Solid(cell));
  GameObject* cube = builder->placeProxyGO.get();
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->name(), "[VP1] PlaceProxyReusable");
  EXPECT_TRUE(cube->activeSelf());
  EXPECT_EQ(cube->transform()->position(), VP1_ModelDefinitionBitByBitBuilder::SnapToVoxelCenter(cell));
  // The cube starts at zero size although the voxel is already solid, so the tap has both placed
  // the voxel and begun the animation.
  EXPECT_EQ(cube->transform()->localScale(), Vector3(0, 0, 0));
  EXPECT_TRUE(builder->placingAnimBusy);

  env->world.ClearVoxel(cell, true);  // the end of the animation must put it back
  engine.Step();
  EXPECT_TRUE(builder->placingAnimBusy);
  EXPECT_FALSE(Solid(cell));
  EXPECT_EQ(cube->GetComponent<BoxCollider>(), nullptr) << "removed at the end of the frame";
  int frames = StepUntil([&] { return !builder->placingAnimBusy; });
  // 0.12 s at 60 fps is 7.2 frames, rounded up to eight. One was spent by the Step above, which
  // leaves seven.
  EXPECT_EQ(frames, 7) << "0.12 s at 60 fps ends in the eighth frame";
  EXPECT_TRUE(Solid(cell));
  EXPECT_FALSE(cube->activeSelf());
  Vector3 grown = cube->transform()->localScale();
  EXPECT_NEAR(grown.x, 1.02f, 1e-5f);
  EXPECT_NEAR(grown.y, 1.02f, 1e-5f);

  TapAndSettle(1);
  EXPECT_EQ(builder->placeProxyGO.get(), cube) << "one cube for every placement";
  EXPECT_EQ(CountNamed("[VP1] PlaceProxyReusable"), 1);
}

TEST_F(BuilderPlacementTest, TapsDuringTheAnimationAreDropped) {
  builder->UI_ShowPreview();
  builder->UI_StartPlacing();
  ASSERT_TRUE(builder->placingAnimBusy);
  builder->UI_StartPlacing();
  EXPECT_EQ(builder->queueIndex, 1);
  // Cleared by hand so that UI_PlaceAll can be seen setting it again, even though the call then
  // stops at the busy animation.
  builder->previewShown = false;
  builder->UI_PlaceAll();
  EXPECT_TRUE(builder->previewShown) << "set before the busy test";
  EXPECT_FALSE(SawPanel(true, Panels::Gameplay));
  // Half a second, far longer than the 0.12 s animation, so a tap kept for later would have run by
  // now.
  Frames(30);
  EXPECT_EQ(builder->queueIndex, 1) << "nothing remembered";
}

TEST_F(BuilderPlacementTest, AnimateAndPlaceWhileACubeGrowsDoesNothing) {
  builder->UI_ShowPreview();
  builder->UI_StartPlacing();
  // The tween is kept for comparison: finding the same one after the call shows that the growing
  // cube was neither restarted nor replaced.
  auto tween = builder->placeProxyTween;
  Vector3d elsewhere{0.5, 7.5, 0.5};
  builder->AnimateAndPlaceVoxel(elsewhere, env->world.DefaultVoxel(), Color::White(), 0, true);
  EXPECT_EQ(builder->placeProxyTween, tween);
  StepUntil([&] { return !builder->placingAnimBusy; });
  EXPECT_FALSE(Solid(elsewhere));
}

TEST_F(BuilderPlacementTest, OneAtATimeReplacesTerrainWhateverReplaceIfOccupiedSays) {
  // With no lift the single layer falls on y = 5, so the first step's cell holds stone until the
  // tap turns it into the default voxel.
  builder->model = Box(2, 1, 2);  // bottom layer in the floor's cells
  builder->UI_ShowPreview();
  TapAndSettle(1);
  Vector3d cell = WorldOf(builder->queue->front());
  EXPECT_EQ(env->world.GetVoxel(cell).def, env->world.DefaultVoxel());
}

TEST_F(BuilderPlacementTest, CompletionWithTheAnimationWaitsForItAndLogsOnce) {
  builder->UI_ShowPreview();
  TapAndSettle(3);
  builder->UI_StartPlacing();
  // The last tap marks completion at once but leaves building set. The two flags differ until the
  // cube has grown, so code that asks whether a build is over must not rely on completionTriggered
  // alone.
  EXPECT_TRUE(builder->completionTriggered);
  EXPECT_TRUE(builder->building) << "the finish routine waits for the cube";
  EXPECT_FALSE(log.Contains("[VP1] Build complete."));
  StepUntil([&] { return !builder->building; });
  EXPECT_FALSE(builder->placingAnimBusy);
  EXPECT_EQ(log.Count("[VP1] Build complete."), 1);
  // Ten more frames would reveal a second end line or a second Complete event.
  Frames(10);
  EXPECT_EQ(log.Count("[VP1] Build complete."), 1);
  EXPECT_EQ(panelEvents, (std::vector<std::pair<bool, Panels>>{{true, Panels::Complete}}));
  EXPECT_TRUE(builder->queue.has_value()) << "kept for the camera";
  EXPECT_FALSE(builder->previewShown);
  EXPECT_FALSE(builder->previewValid);
  EXPECT_EQ(CountActive("ShapeMarker"), 1);
}

TEST_F(BuilderPlacementTest, WithoutTheAnimationTheLastTapCompletesAtOnceWithoutTheLine) {
  builder->animateEachPlacedVoxel = false;
  builder->UI_ShowPreview();
  // No waits are needed: without the animation placingAnimBusy never blocks the next tap, and all
  // four steps are placed within one frame.
  for (int i = 0; i < 4; ++i) builder->UI_StartPlacing();
  EXPECT_FALSE(builder->building);
  EXPECT_TRUE(builder->completionTriggered);
  EXPECT_EQ(builder->placeProxyGO.get(), nullptr);
  for (const StepBit& s : *builder->queue) EXPECT_TRUE(Solid(WorldOf(s)));
  EXPECT_EQ(panelEvents, (std::vector<std::pair<bool, Panels>>{{true, Panels::Complete}}));
  Frames(5);
  EXPECT_FALSE(log.Contains("[VP1] Build complete."));
  EXPECT_EQ(panelEvents.size(), 1u);
  EXPECT_EQ(CountActive("ShapeMarker"), 1);
}

TEST_F(BuilderPlacementTest, AnimationThatEndsAfterACancelPlacesItsVoxelButCompletesNothing) {
  builder->UI_ShowPreview();
  builder->UI_StartPlacing();
  Vector3d cell = WorldOf(builder->queue->front());
  builder->UI_CancelPlacing();
  EXPECT_TRUE(builder->placingAnimBusy);
  // The tap has already filled this cell. Emptying it makes its return proof that the animation's
  // end still places the voxel after the cancel.
  env->world.ClearVoxel(cell, true);
  StepUntil([&] { return !builder->placingAnimBusy; });
  EXPECT_TRUE(Solid(cell));
  EXPECT_FALSE(builder->placeProxyGO->activeSelf());
  EXPECT_FALSE(builder->building);
  EXPECT_FALSE(builder->completionTriggered);
  Frames(5);
  EXPECT_TRUE(panelEvents.empty());
  EXPECT_FALSE(log.Contains("[VP1] Build complete."));
  EXPECT_EQ(CountActive("ShapeMarker"), 0);
}

TEST_F(BuilderPlacementTest, CancelDropsTheBuildAndHidesEverything) {
  builder->model = Box(2, 1, 2, 1);
  // Cell (9, 6, 20) is one of the model's four cells, hence one overlap. It lies beside the
  // camera's line down through x = 10, so the aim still reaches the floor and the blueprint
  // doesn't move.
  env->world.SetVoxel({9, 6, 20}, env->stock.wood);  // one overlay cube
  builder->UI_ShowPreview();
  ASSERT_EQ(builder->overlapUsed, 1);
  builder->UI_StartPlacing();
  StepUntil([&] { return !builder->placingAnimBusy; });
  // Held from before the cancel, so the checks below look at the same object that was visible.
  GameObject* blueprint = builder->highlightGO.get();
  builder->CancelBuild();
  EXPECT_FALSE(builder->building);
  EXPECT_FALSE(builder->completionTriggered);
  // A cancel drops the queue, whereas a finished build keeps it. WorldOf over the queue therefore
  // works after completion but not here.
  EXPECT_FALSE(builder->queue.has_value());
  EXPECT_FALSE(builder->usedCells.has_value());
  EXPECT_EQ(builder->queueIndex, 0);
  EXPECT_FALSE(builder->previewShown);
  EXPECT_FALSE(builder->previewValid);
  EXPECT_FALSE(builder->blueprintDirty);
  EXPECT_FALSE(blueprint->activeSelf());
  EXPECT_FALSE(builder->nextGhostGO->activeSelf());
  EXPECT_EQ(builder->overlapUsed, 0);
  EXPECT_TRUE(log.Contains("[VP1] Cancelled."));
  Frames(3);
  EXPECT_FALSE(blueprint->activeSelf()) << "hidden every frame while not shown";
}

// --- place all ------------------------------------------------------------------

TEST_F(BuilderPlacementTest, PlaceAllOfAHundredStepsTakesFiveSeconds) {
  builder->model = Box(10, 1, 10, 1);
  builder->UI_ShowPreview();
  double t0 = engine.time();
  builder->UI_PlaceAll();
  EXPECT_EQ(builder->queueIndex, 1) << "the first voxel goes at once";
  // 5 s shared by 100 steps is 0.05 s each. The steps at 0, 0.05 and so on up to 0.5 make 11.
  Frames(31);  // 0.517 s: steps at 0, 0.05, ... 0.5
  EXPECT_EQ(builder->queueIndex, 11);
  // The end line follows the wait after the last voxel: 100 waits of 0.05 s give 5.0 s, not the
  // 4.95 s at which that voxel appears.
  EXPECT_NEAR(SecondsUntilLine("[VP1] Placed ALL in time.", t0), 5.0, 0.5 / 60);
  EXPECT_FALSE(builder->building);
  for (const StepBit& s : *builder->queue) EXPECT_TRUE(Solid(WorldOf(s)));
  EXPECT_EQ(panelEvents.back(), std::make_pair(true, Panels::Complete));
  EXPECT_EQ(CountActive("ShapeMarker"), 1);
  // The routine's end switches no controls.
  EXPECT_TRUE(start->gameObject()->activeSelf());
  EXPECT_TRUE(cancel->gameObject()->activeSelf());
  EXPECT_FALSE(show->gameObject()->activeSelf());
}

TEST_F(BuilderPlacementTest, PlaceAllAfterSixtyTapsSpacesTheRestByTheWholeQueue) {
  builder->model = Box(10, 1, 10, 1);
  builder->animateEachPlacedVoxel = false;
  builder->UI_ShowPreview();
  for (int i = 0; i < 60; ++i) builder->UI_StartPlacing();
  ASSERT_EQ(builder->queueIndex, 60);
  double t0 = engine.time();
  builder->UI_PlaceAll();
  // The spacing stays 5 s / 100 = 0.05 s, so the 40 remaining steps take 2 s. Spacing by what is
  // left would stretch them over the full 5 s.
  EXPECT_NEAR(SecondsUntilLine("[VP1] Placed ALL in time.", t0), 2.0, 0.5 / 60);
  EXPECT_EQ(builder->queueIndex, 100);
}

TEST_F(BuilderPlacementTest, PlaceAllSkipsOccupiedCellsWithoutWaiting) {
  struct Case {
    bool replace;
    double seconds;
  } cases[] = {{false, 2.5}, {true, 5.0}};
  // The model has 200 steps, so each wait is 0.025 s. Skipping the 100 in the floor leaves 100
  // waits, 2.5 s; replacing them keeps all 200, 5 s.
  for (const Case& c : cases) {
    builder->replaceIfOccupied = c.replace;
    builder->model = Box(10, 2, 10);  // the bottom layer lies in the floor
    builder->UI_ShowPreview();
    ASSERT_EQ(builder->originVoxelCenter, kHit);
    // The first case's end line would otherwise satisfy the second case's wait immediately.
    log.Clear();
    double t0 = engine.time();
    builder->UI_PlaceAll();
    EXPECT_NEAR(SecondsUntilLine("[VP1] Placed ALL in time.", t0), c.seconds, 0.5 / 60) << c.replace;
    const StepBit& floorStep = builder->queue->front();
    EXPECT_EQ(floorStep.localOffset.y, 0);
    EXPECT_EQ(env->world.GetVoxel(WorldOf(floorStep)).def, c.replace ? env->world.DefaultVoxel() : env->stock.stone);
    // Take the model away again so the next case aims at the floor.
    for (const StepBit& s : *builder->queue) env->world.ClearCell(CellOf(WorldOf(s)));
    // A second pass, because the one above also emptied the floor cells. Only steps of the bottom
    // layer get their stone back.
    for (const StepBit& s : *builder->queue)
      if (s.localOffset.y == 0) env->world.SetVoxel(CellOf(WorldOf(s)), env->stock.stone);
  }
}

TEST_F(BuilderPlacementTest, PlaceAllOverOnlyOccupiedCellsEndsInsideTheCall) {
  builder->model = Box(3, 1, 3);
  builder->UI_ShowPreview();
  // All nine cells lie in the stone floor and are skipped. Since only a placed voxel is followed
  // by a wait, the routine runs through without yielding.
  builder->UI_PlaceAll();
  EXPECT_TRUE(log.Contains("[VP1] Placed ALL in time."));
  EXPECT_FALSE(builder->building);
  // The routine ran to its end before the control's own event.
  EXPECT_EQ(panelEvents, (std::vector<std::pair<bool, Panels>>{{true, Panels::Complete}, {true, Panels::Gameplay}}));
}

TEST_F(BuilderPlacementTest, CancelDuringPlaceAllEndsTheRoutineWithoutItsEnd) {
  builder->model = Box(10, 1, 10, 1);
  builder->UI_ShowPreview();
  builder->UI_PlaceAll();
  Frames(31);
  builder->UI_CancelPlacing();
  int placed = 0;
  // 400 frames are about 6.7 s, longer than the whole 5 s routine, so one that survived the cancel
  // would have placed the rest by now.
  Frames(400);
  // The scan of 11 by 11 cells at y = 6.5 covers the 10 by 10 footprint with one row and column to
  // spare. The expected 11 are the steps placed in the first 31 frames.
  for (int z = 15; z < 26; ++z)
    for (int x = 5; x < 16; ++x) placed += Solid({x + 0.5, 6.5, z + 0.5});
  EXPECT_EQ(placed, 11);
  EXPECT_FALSE(log.Contains("[VP1] Placed ALL in time."));
  EXPECT_FALSE(SawPanel(true, Panels::Complete));
  EXPECT_EQ(CountActive("ShapeMarker"), 0);
}

TEST_F(BuilderPlacementTest, TapsDuringPlaceAllAdvanceTheSameIndex) {
  builder->model = Box(10, 1, 10, 1);
  builder->UI_ShowPreview();
  double t0 = engine.time();
  builder->UI_PlaceAll();
  // The routine has just placed the first voxel and this tap places the second in the same frame,
  // so the index is 2 before any time passes.
  builder->UI_StartPlacing();
  EXPECT_EQ(builder->queueIndex, 2);
  StepUntil([&] { return !builder->placingAnimBusy; });
  // 98 left at 0.05 s each after the routine's first wait.
  EXPECT_NEAR(SecondsUntilLine("[VP1] Placed ALL in time.", t0), 4.95, 0.5 / 60);
}

// However the last steps are taken, a build ends once: one marker, one
// Complete, one end line.
TEST_F(BuilderPlacementTest, EveryWayOfFinishingCompletesTheBuildOnce) {
  // Down and up take a frame each. Without the release a second press of the same key would not
  // count as a new one.
  auto press = [&](KeyCode k) {
    Input::QueueKey(k, true);
    engine.Step();
    Input::QueueKey(k, false);
    engine.Step();
  };
  // Needs a queue, so a build must have been started before the first call.
  auto remaining = [&] { return static_cast<int>(builder->queue->size()) - builder->queueIndex; };
  struct Case {
    const char* name;
    std::function<void()> finish;
    int endLines = 1;  // completing at once without the animation writes none
  } cases[] = {
      {"E twice", [&] {
         // Four steps in 5 s are 1.25 s apart, so the second press arrives while the first routine
         // is still in its first wait.
         press(KeyCode::E);
         press(KeyCode::E);
       }},
      {"taps finish the queue while place all waits", [&] {
         // The three taps that remain need about 0.4 s in all, less than the routine's first wait
         // of 1.25 s. The routine wakes to an empty queue and must not complete the build again.
         builder->UI_PlaceAll();
         while (remaining() > 0) TapAndSettle(1);
       }},
      {"taps without the animation finish the queue while place all waits", [&] {
         builder->animateEachPlacedVoxel = false;
         builder->UI_PlaceAll();
         while (remaining() > 0) builder->UI_StartPlacing();
       }, 0},
      {"E while the last voxel grows", [&] {
         // The first tap has to come before the loop because remaining() reads the queue.
         TapAndSettle(1);  // starts the build
         while (remaining() > 1) TapAndSettle(1);
         builder->UI_StartPlacing();
         ASSERT_TRUE(builder->placingAnimBusy);
         // The press lasts two frames and the cube needs eight, so the key arrives while the
         // finish routine is still waiting for it.
         press(KeyCode::E);
         EXPECT_TRUE(builder->placingAnimBusy) << "pressed before the cube has grown";
       }},
      {"place all, then E while the last voxel grows from a tap", [&] {
         builder->UI_PlaceAll();
         while (remaining() > 1) TapAndSettle(1);
         builder->UI_StartPlacing();
         press(KeyCode::E);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    builder->model = Box(2, 1, 2, 1);
    builder->UI_ShowPreview();
    ASSERT_TRUE(builder->previewValid);
    c.finish();
    StepUntil([&] { return !builder->building && !builder->placingAnimBusy; }, 1000);
    // About 6.7 s, which gives a leftover routine time to wake and add a second marker, event or
    // line before the counts are taken.
    Frames(400);  // past any place-all routine's last wait
    EXPECT_EQ(std::count(panelEvents.begin(), panelEvents.end(), std::make_pair(true, Panels::Complete)), 1);
    EXPECT_EQ(CountNamed("ShapeMarker"), 1);
    // The two end lines are added together because either path may be the one that finishes the
    // build. What counts is that they don't both write.
    EXPECT_EQ(log.Count("[VP1] Build complete.") + log.Count("[VP1] Placed ALL in time."), c.endLines);
    for (const StepBit& st : *builder->queue) EXPECT_TRUE(Solid(WorldOf(st)));
    // Clear the stage for the next case.
    for (const StepBit& st : *builder->queue) env->world.ClearCell(CellOf(WorldOf(st)));
    for (GameObject* g : engine.RootObjects())
      if (g->name() == "ShapeMarker") Object::Destroy(g);
    // Destroyed objects go at the end of a frame, so this step removes the marker before the next
    // case counts them.
    engine.Step();
    panelEvents.clear();
    log.Clear();
    // One case switches the animation off; the cases after it depend on it being on.
    builder->animateEachPlacedVoxel = true;
  }
}

TEST_F(BuilderPlacementTest, PlaceAllOnAnEmptyQueueEndsTheBuild) {
  // A model without any bits still gives a valid preview, so a build can start with an empty
  // queue. It then just ends, with neither an end line nor a Complete event.
  ShowAndBegin(Bits(2, 1, 2, {}));
  builder->PlaceAllRemainingBitsInTime(5);
  EXPECT_FALSE(builder->building);
  Frames(3);
  EXPECT_FALSE(log.Contains("[VP1] Placed ALL in time."));
  EXPECT_TRUE(panelEvents.empty());
}

TEST_F(BuilderPlacementTest, CompletionWithoutAHubStillRaisesThePanelEvent) {
  Object::Destroy(hub->gameObject());
  // The step carries out the destruction. From here on the fixture's hub pointer, and
  // PlaceModelPanel which reads it, must not be used.
  engine.Step();
  ASSERT_FALSE(MainManager::instance);
  builder->animateEachPlacedVoxel = false;
  builder->UI_ShowPreview();
  for (int i = 0; i < 4; ++i) builder->UI_StartPlacing();
  EXPECT_FALSE(builder->building);
  EXPECT_EQ(panelEvents, (std::vector<std::pair<bool, Panels>>{{true, Panels::Complete}}));
}

// --- guards and keys ----------------------------------------------------------------

TEST_F(BuilderPlacementTest, WithoutEnvCameraOrModelNothingHappens) {
  for (int missing = 0; missing < 3; ++missing) {
    // The references are kept and put back at the end of each round, so just one is missing at a
    // time.
    Ref<VoxelEnvironment> keepEnv = builder->env;
    Ref<Camera> keepCam = builder->cam;
    const ModelDefinition* keepModel = builder->model;
    if (missing == 0) builder->env = nullptr;
    if (missing == 1) builder->cam = nullptr;
    if (missing == 2) builder->model = nullptr;
    builder->UI_StartPlacing();
    builder->UI_PlaceAll();
    // The key goes through the builder's per-frame input handling, a separate way in from the two
    // direct calls above, and has to be guarded as well.
    Input::QueueKey(KeyCode::E, true);
    engine.Step();
    Input::QueueKey(KeyCode::E, false);
    engine.Step();
    EXPECT_FALSE(builder->previewShown) << missing;
    EXPECT_FALSE(builder->building) << missing;
    EXPECT_TRUE(panelEvents.empty()) << missing;
    builder->env = keepEnv;
    builder->cam = keepCam;
    builder->model = keepModel;
  }
}

TEST_F(BuilderPlacementTest, KeysStartPlacePlaceAllAndCancel) {
  auto press = [&](KeyCode k) {
    Input::QueueKey(k, true);
    engine.Step();
    Input::QueueKey(k, false);
    engine.Step();
  };
  builder->UI_ShowPreview();
  press(KeyCode::Mouse0);
  EXPECT_TRUE(builder->building);
  EXPECT_EQ(builder->queueIndex, 1);
  // A press during the animation would be dropped, and the index would stay at 1.
  StepUntil([&] { return !builder->placingAnimBusy; });
  press(KeyCode::Mouse0);
  EXPECT_EQ(builder->queueIndex, 2);
  StepUntil([&] { return !builder->placingAnimBusy; });
  press(KeyCode::E);
  // E places the third voxel at once. The next would follow 1.25 s later, so the two frames of the
  // press can't move the index further.
  EXPECT_EQ(builder->queueIndex, 3);
  press(KeyCode::Mouse1);
  EXPECT_FALSE(builder->building);
  EXPECT_TRUE(log.Contains("[VP1] Cancelled."));

  builder->allowKeyboardInput = false;
  // The blueprint is shown by a direct call, which leaves the ignored keys as the one reason why
  // no build starts.
  builder->UI_ShowPreview();
  press(KeyCode::Mouse0);
  press(KeyCode::E);
  EXPECT_FALSE(builder->building);
}

TEST_F(BuilderPlacementTest, KeyEFromTheBlueprintStartsAndPlacesAll) {
  builder->UI_ShowPreview();
  Input::QueueKey(KeyCode::E, true);
  engine.Step();
  EXPECT_TRUE(builder->building);
  // A single frame is enough: the key starts the build and the routine places its first voxel in
  // that same frame.
  EXPECT_EQ(builder->queueIndex, 1);
  EXPECT_EQ(builder->placeProxyGO.get(), nullptr) << "place all has no animation";
}

// --- the animation cube's material ------------------------------------------------------

TEST_F(BuilderPlacementTest, AnimationCubeUsesTheEdgeShaderOrPlainColourAtAlphaPoint35) {
  for (bool edge : {true, false}) {
    Shader::SetAvailable("Voxel/Edge Highlight", edge);
    // Dropping the old cube makes EnsurePlaceProxy build a new one, and with it a material chosen
    // from the shaders available in this pass. TearDown makes the shaders available again.
    builder->placeProxyGO.reset();
    builder->EnsurePlaceProxy();
    auto mat = builder->placeProxyMat;
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(builder->placeProxyGO->GetComponent<MeshRenderer>()->sharedMaterial(), mat);
    EXPECT_FALSE(builder->placeProxyGO->activeSelf());
    if (edge) {
      EXPECT_EQ(mat->shader->name, "Voxel/Edge Highlight");
      EXPECT_EQ(mat->GetColor("_Color"), Color(0, 1, 0, 1));
      EXPECT_FLOAT_EQ(mat->GetFloat("_Width"), 0.1f);
      EXPECT_EQ(mat->renderQueue, 3002);
    } else {
      EXPECT_EQ(mat->shader->name, "Unlit/Color");
      // The alpha of 0.35 belongs to the plain colour alone; the edge shader's material keeps full
      // alpha.
      EXPECT_EQ(mat->color(), Color(0, 1, 0, 0.35f));
      EXPECT_EQ(mat->renderQueue, Shader::Find("Unlit/Color")->renderQueue) << "left alone";
    }
  }
}

}  // namespace

TEST_F(BuilderPlacementTest, CancelWhileTheLastVoxelGrowsCompletesNothing) {
  builder->model = Box(1, 1, 1, 1);
  builder->UI_ShowPreview();
  builder->UI_StartPlacing();  // the only step: the finish routine now waits for the animation
  ASSERT_TRUE(builder->completionTriggered);
  ASSERT_TRUE(builder->placingAnimBusy);
  builder->UI_CancelPlacing();
  // Cancelling doesn't clear placingAnimBusy, so the cube grows to its end. The five frames after
  // that give the waiting finish routine its chance to complete the dropped build by mistake.
  StepUntil([&] { return !builder->placingAnimBusy; });
  Frames(5);
  EXPECT_TRUE(panelEvents.empty());
  EXPECT_FALSE(log.Contains("[VP1] Build complete."));
  EXPECT_EQ(CountActive("ShapeMarker"), 0);
}
