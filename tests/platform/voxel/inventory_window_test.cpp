/*
 * Checks that a window starts hidden and that its pages wrap: back from 0 to the last, then
 * forward through 0 to 1, which needs at least two pages.
 */
#include "platform/voxel/inventory_window.h"

#include "engine_fixture.h"

using namespace vb;

TEST_F(EngineTest, InventoryWindowTogglesAndPagesRoundTheEnds) {
  auto* inv = GameObject::Create("ui")->AddComponent<InventoryWindow>();
  EXPECT_FALSE(inv->IsVisible());
  inv->ToggleVisibility();
  EXPECT_TRUE(inv->IsVisible());
  inv->PreviousPage();
  EXPECT_EQ(inv->page(), inv->pageCount - 1);
  inv->NextPage();
  inv->NextPage();
  EXPECT_EQ(inv->page(), 1);
  inv->pageCount = 0;  // a window without pages stays on page 0
  inv->NextPage();
  EXPECT_EQ(inv->page(), 0);
}
