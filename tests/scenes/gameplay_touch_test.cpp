// The touch controls of the gameplay scene: taps on the world during a build,
// the inventory's palette and what it does to the world, the rule that hides
// the movement controls while it is open, and the key hints.
#include <filesystem>

#include "gameplay_fixture.h"
#include "platform/ui/hud_text.h"
#include "platform/voxel/character_controller.h"
#include "platform/voxel/move_stick.h"

using namespace vb;

class GameplayTouchTest : public GameplaySceneTest {
 protected:
  ThirdPersonController* player() const { return hub()->player.get(); }
  InventoryWindow* inventory() const { return hub()->voxelUIDefault.get(); }
  VoxelWorld& world() const { return hub()->env->world; }
  Vector2 Centre(const std::string& path) const {
    auto* rt = Get<RectTransform>(path);
    return rt ? rt->screenRect().center() : Vector2{-1, -1};
  }
  void Finger(int id, TouchPhase phase, Vector2 p) { Input::QueueTouch(id, phase, p); }
  // A finger down, moved by `by` over a few frames, held `seconds`, lifted.
  void Gesture(Vector2 at, Vector2 by, float seconds = 0.1f) {
    Finger(5, TouchPhase::Began, at);
    Step();
    for (int i = 1; i <= 4; ++i) {
      Finger(5, TouchPhase::Moved, at + by * (i / 4.0f));
      Step();
    }
    for (float t = 4 / 60.0f; t < seconds; t += 1 / 60.0f) Step();
    Finger(5, TouchPhase::Ended, at + by);
    Step();
  }
  // The blueprint shown and the build started from its control: one voxel placed.
  void StartBuild() {
    ASSERT_TRUE(Click("/Canvas/Gameplay/build"));
    ASSERT_TRUE(Click("/Canvas/BuildModel/modelButtons/House"));
    ASSERT_TRUE(Click("/Canvas/BuildModel/build"));
    Step(2);
    ASSERT_TRUE(Click("/Canvas/PlaceModel/StartParent/startBuilding"));
    ASSERT_TRUE(builder()->building);
    Settle();
  }
  void Settle() {
    for (int i = 0; i < 600 && builder()->placingAnimBusy; ++i) Step();
  }
  static constexpr Vector2 kWorld{900, 420};  // over the ground, under no control
  static constexpr Vector2 kBeside{1150, 300};  // the same, beside the open inventory
};

TEST_F(GameplayTouchTest, ATapOnTheWorldPlacesTheNextVoxelAndADragDoesNot) {
  StartBuild();
  struct Case {
    const char* name;
    Vector2 at, by;
    float seconds;
    int placed;
  };
  const Case cases[] = {
      {"a tap", kWorld, {0, 0}, 0.1f, 1},
      {"a tap that wobbles a little", kWorld, {6, -5}, 0.1f, 1},
      {"a drag", kWorld, {160, 0}, 0.1f, 0},
      {"a press held too long", kWorld, {0, 0}, 1.0f, 0},
      {"a finger that went down on a control and slid onto the world", Centre("/Canvas/PlaceModel/placeAll"),
       kWorld - Centre("/Canvas/PlaceModel/placeAll"), 0.1f, 0},
  };
  for (const Case& c : cases) {
    const int before = builder()->queueIndex;
    Gesture(c.at, c.by, c.seconds);
    Settle();
    EXPECT_EQ(builder()->queueIndex - before, c.placed) << c.name;
  }
}

TEST_F(GameplayTouchTest, TheMovementControlsShowExactlyWhileTheInventoryIsClosed) {
  const char* controls[] = {"/Canvas/Gameplay/UIMOVE", "/VoxelUIDefault/UIDRAG", "/VoxelUIDefault/Touch"};
  for (bool open : {true, false, true}) {
    if (open)
      ASSERT_TRUE(Click("/Canvas/Gameplay/inventory"));
    else
      ASSERT_TRUE(Click("/Canvas/Inventory/close"));
    Step();
    EXPECT_EQ(Shown("/Canvas/Inventory"), open);
    for (const char* path : controls) EXPECT_EQ(Shown(path), !open) << path << (open ? " while open" : " closed");
  }
  ASSERT_TRUE(Click("/Canvas/Gameplay/build"));
  Step();
  EXPECT_FALSE(inventory()->IsVisible()) << "the catalogue taking the HUD's place closes the inventory";
  EXPECT_FALSE(Shown("/Canvas/Inventory"));
}

TEST_F(GameplayTouchTest, ThePalettePagesPickPlaceRemoveAndAreSaved) {
  ASSERT_TRUE(Click("/Canvas/Gameplay/inventory"));
  Step();  // laid out with the window open
  InventoryWindow& inv = *inventory();
  ASSERT_EQ(inv.pageCount, 3) << "nineteen definitions, eight a page";
  EXPECT_TRUE(Shown("/Canvas/Inventory/page1/Grass"));
  ASSERT_TRUE(Click("/Canvas/Inventory/next"));
  EXPECT_FALSE(Shown("/Canvas/Inventory/page1"));
  EXPECT_TRUE(Shown("/Canvas/Inventory/page2"));
  EXPECT_EQ(TextOf("/Canvas/Inventory/pageNumber"), "2 / 3");

  // A tap on the world without a pick changes nothing; a tap on a cell picks it.
  const size_t voxels = world().DefinitionCount();
  Gesture(kBeside, {});
  EXPECT_EQ(inv.picked(), nullptr);
  Gesture(Centre("/Canvas/Inventory/page2/Orange"), {});
  ASSERT_NE(inv.picked(), nullptr);
  EXPECT_EQ(inv.picked()->name, "Orange");
  EXPECT_EQ(world().DefinitionCount(), voxels);

  // Where the tap's ray meets the ground, one voxel in front of that face.
  Ray ray = hub()->modelPlacer->cam->ScreenPointToRay({kBeside.x, kBeside.y, 0});
  RaycastHit hit = world().Raycast(Vector3d(ray.origin), ray.direction, 100);
  ASSERT_TRUE(hit.hit);
  Vector3Int cell{hit.cell.x + hit.normal.x, hit.cell.y + hit.normal.y, hit.cell.z + hit.normal.z};
  Gesture(kBeside, {});
  const VoxelDefinition* placed = world().GetCell(cell).def;
  ASSERT_NE(placed, nullptr) << "a tap places the picked voxel";
  EXPECT_EQ(placed->name, "Orange");
  Gesture(kBeside, {120, 0});
  EXPECT_FALSE(world().HasVoxel({cell.x + hit.normal.x, cell.y + hit.normal.y, cell.z + hit.normal.z}))
      << "a drag places nothing";

  const std::string path = (std::filesystem::temp_directory_path() / "vb-touch-palette.vxw").string();
  ASSERT_TRUE(world().SaveToFile(path, nullptr));
  VoxelWorld loaded;
  ASSERT_TRUE(loaded.LoadFromFile(path, nullptr));
  const VoxelDefinition* saved = loaded.GetCell(cell).def;
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->name, "Orange") << "saved with the world";

  // A long press on the new voxel takes it away again.
  Gesture(kBeside, {}, 0.8f);
  EXPECT_FALSE(world().HasVoxel(cell));
  std::filesystem::remove(path);
}

TEST_F(GameplayTouchTest, ACellDroppedOnThePickedSlotIsPicked) {
  ASSERT_TRUE(Click("/Canvas/Gameplay/inventory"));
  Step();
  Vector2 from = Centre("/Canvas/Inventory/page1/Stone"), to = Centre("/Canvas/Inventory/picked");
  Finger(3, TouchPhase::Began, from);
  Step();
  Finger(3, TouchPhase::Moved, (from + to) / 2);
  Step();
  Finger(3, TouchPhase::Moved, to);
  Step();
  Finger(3, TouchPhase::Ended, to);
  Step();
  ASSERT_NE(inventory()->picked(), nullptr);
  EXPECT_EQ(inventory()->picked()->name, "Stone");
  auto* picture = Get<RawImage>("/Canvas/Inventory/picked/picture");
  ASSERT_NE(picture, nullptr);
  EXPECT_NE(picture->texture, nullptr) << "the slot shows the dropped picture";
  EXPECT_EQ(picture->gameObject()->GetComponent<CanvasGroup>()->alpha, 1);
}

TEST_F(GameplayTouchTest, KeyHintsOnlyAfterTheKeyboardOrMouse) {
  Step();
  EXPECT_EQ(HudText::Line(0), nullptr) << "no key list for touch play";
  const HudLine* status = HudText::Line(20);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text.find("press"), std::string::npos) << status->text;
  Input::QueueKey(KeyCode::W, true);
  Step();
  Input::QueueKey(KeyCode::W, false);
  Step();
  ASSERT_NE(HudText::Line(0), nullptr);
  EXPECT_NE(HudText::Line(20)->text.find("press B"), std::string::npos) << HudText::Line(20)->text;
}
