#include "shell/HubSelection.h"

#include "engine_fixture.h"

using namespace vb;

namespace {

class FakeSelection : public MonoBehaviour {
 public:
  int characters = 0, weapons = 0;
  void SelectCharacter() { ++characters; }
  void SelectWeapon() { ++weapons; }
};

struct HubWithSelection {
  Ref<FakeSelection> characterSelectionGameplay;
};

using HubSelectionTest = EngineTest;

// Every step goes through a presence test: no hub, or a hub without its
// selection component, does nothing.
TEST_F(HubSelectionTest, ReachesTheSelectionOnlyWhenThereIsOne) {
  HubWithSelection hub;
  SelectOnHub(&hub, HubItem::Character);  // no selection component yet
  SelectOnHub(static_cast<HubWithSelection*>(nullptr), HubItem::Weapon);
  auto* sel = GameObject::Create("hub")->AddComponent<FakeSelection>();
  hub.characterSelectionGameplay = sel;
  SelectOnHub(&hub, HubItem::Character);
  SelectOnHub(&hub, HubItem::Weapon);
  SelectOnHub(&hub, HubItem::Weapon);
  EXPECT_EQ(sel->characters, 1);
  EXPECT_EQ(sel->weapons, 2);
  Object::Destroy(sel->gameObject());
  engine.Step();
  SelectOnHub(&hub, HubItem::Character);  // destroyed with its scene
  SelectOnHub(MainManager::instance.get(), HubItem::Character);
}

}  // namespace
