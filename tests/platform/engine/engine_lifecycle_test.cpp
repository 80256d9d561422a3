/*
 * Pins down when the engine calls its behaviours: waking, starting, updating, disabling and
 * destroying, then triggers and application pause. Probes attached to game objects write each
 * callback they get into a list, and a test steps the engine frame by frame and compares the whole
 * list, so an extra call fails as surely as a missing one. The Probe log is global and shared,
 * which shows the order between objects; SetUp empties it, and tests clear it again once the setup
 * calls no longer matter. The trigger and pause probes keep their own lists instead.
 */
#include <string>
#include <vector>

#include "engine_fixture.h"

using namespace vb;

namespace {
std::vector<std::string> g_calls;
// Copied by the Probe constructor. AddComponent runs Awake before it returns, so a name given
// through the returned pointer comes too late for the Awake and OnEnable entries.
std::string g_nextId = "p";

class Probe : public MonoBehaviour {
 public:
  Probe() : id(g_nextId) {}
  std::string id;
  // Runs after the Update entry is logged, so whatever it creates or destroys shows up later in
  // the list than the Update that caused it.
  std::function<void(Probe*)> onUpdate;
  void Awake() override { g_calls.push_back(id + ".Awake"); }
  void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
  void Start() override { g_calls.push_back(id + ".Start"); }
  void Update() override {
    g_calls.push_back(id + ".Update");
    if (onUpdate) onUpdate(this);
  }
  void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_nextId = "p";
  }
};
}  // namespace

TEST_F(LifecycleTest, CallsRunInFrameOrder) {
  auto* p = GameObject::Create("a")->AddComponent<Probe>();
  // Awake and OnEnable run inside AddComponent, before any frame. Start waits for the first step
  // and is not repeated in the second.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  engine.Step();
  engine.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate",
                                               "p.Update", "p.LateUpdate"}));
  g_calls.clear();
  Object::Destroy(p->gameObject());
  EXPECT_TRUE(g_calls.empty()) << "destroy is deferred";
  engine.Step();
  // Destroy only marks the object. It still gets the Update and LateUpdate of the next frame, and
  // is disabled and destroyed at that frame's end.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
}

// A behaviour added during Update wakes at once, in the middle of the host's frame, but gets no
// Start, Update or LateUpdate until the next one.
TEST_F(LifecycleTest, ObjectCreatedMidFrameStartsNextFrame) {
  g_nextId = "h";
  auto* host = GameObject::Create("host")->AddComponent<Probe>();
  Probe* child = nullptr;
  host->onUpdate = [&](Probe* self) {
    if (child) return;
    g_nextId = "c";
    child = GameObject::Create("late")->AddComponent<Probe>();
    self->onUpdate = nullptr;
  };
  engine.Step();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"h.Awake", "h.OnEnable", "h.Start", "h.Update", "c.Awake",
                                               "c.OnEnable", "h.LateUpdate"}));
  g_calls.clear();
  engine.Step();
  // The late Start comes before the host's Update: pending Starts run ahead of all Updates in the
  // frame, not just ahead of their own object's.
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"c.Start", "h.Update", "c.Update", "h.LateUpdate", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedMidFrameStillRunsThisFrameThenRefsTestFalse) {
  auto* a = GameObject::Create("a")->AddComponent<Probe>();
  auto* b = GameObject::Create("b")->AddComponent<Probe>();
  // Both were logged as "p" while waking. That does not matter here, as the log is cleared before
  // the frame under test.
  a->id = "a";
  b->id = "b";
  Ref<Probe> refB = b;
  Ref<GameObject> refGo = b->gameObject();
  engine.Step();
  // The first object destroys the second before the second has had its Update. The second must
  // still finish the frame, so code later in the frame can go on using it.
  a->onUpdate = [&](Probe*) { Object::Destroy(refB->gameObject()); };
  g_calls.clear();
  engine.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate",
                                               "b.OnDisable", "b.OnDestroy"}));
  EXPECT_FALSE(refB);
  EXPECT_FALSE(refGo);
  // After destruction a Ref gives null instead of a stale pointer, which is why references held
  // across frames should be a Ref and not a raw pointer.
  EXPECT_EQ(refB.get(), nullptr);
}

// A component added to an inactive object is not even woken. The final list is read after the
// step, so it fixes the order of the calls but not whether Awake ran inside SetActive.
TEST_F(LifecycleTest, InactiveObjectWakesOnActivation) {
  GameObject* go = GameObject::Create("a");
  go->SetActive(false);
  go->AddComponent<Probe>();
  engine.Step();
  EXPECT_TRUE(g_calls.empty());
  go->SetActive(true);
  engine.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, DisablingComponentStopsUpdatesNotExistence) {
  auto* p = GameObject::Create("a")->AddComponent<Probe>();
  engine.Step();
  g_calls.clear();
  p->set_enabled(false);
  engine.Step();
  p->set_enabled(true);
  // The step in between adds no Update or LateUpdate, and enabling again repeats neither Awake nor
  // Start.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "p.OnEnable"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesActiveChildrenOnly) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform());
  child->AddComponent<Probe>()->id = "c";
  engine.Step();
  g_calls.clear();
  parent->SetActive(false);
  // Deactivating the parent leaves the child's own flag alone; only the state combined along the
  // hierarchy changes. The child hears OnDisable at once, without a step.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
  EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
  // Objects inactive through a parent are hidden from the search unless the caller asks for
  // inactive ones.
  EXPECT_NE(FindObjectOfType<Probe>(true), nullptr);
}

// The child sits 4 units from the parent along world z. Under a parent turned 90 degrees about y
// and scaled by 2, that becomes a local offset of length 2 along x and a local scale of 0.5, so
// the world scale stays 2 * 0.5 = 1.
TEST_F(LifecycleTest, SetParentKeepsWorldPose) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->set_position({10, 0, 0});
  parent->transform()->set_localRotation(Quaternion::AngleAxis(90, {0, 1, 0}));
  parent->transform()->set_localScale({2, 2, 2});
  GameObject* child = GameObject::Create("child");
  child->transform()->set_position({10, 0, 4});
  child->transform()->SetParent(parent->transform());
  Vector3 p = child->transform()->position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.z, 4, 1e-4);
  EXPECT_NEAR(child->transform()->lossyScale().x, 1, 1e-5);
  parent->transform()->set_position({0, 0, 0});
  // Moving the parent by -10 in x carries the child from 10 to 0, so the pose really is held
  // relative to the new parent.
  EXPECT_NEAR(child->transform()->position().x, 0, 1e-4);
}

TEST_F(LifecycleTest, GetComponentsAlongTheHierarchy) {
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid");
  GameObject* leaf = GameObject::Create("leaf");
  mid->transform()->SetParent(root->transform());
  leaf->transform()->SetParent(mid->transform());
  auto* atRoot = root->AddComponent<Probe>();
  auto* atLeaf = leaf->AddComponent<Probe>();
  // Both searches begin at the object itself: the leaf finds its own probe, not the one at the
  // root. The middle object has none, so it looks up to the root or down to the leaf.
  EXPECT_EQ(leaf->GetComponentInParent<Probe>(), atLeaf);
  EXPECT_EQ(mid->GetComponentInParent<Probe>(), atRoot);
  EXPECT_EQ(mid->GetComponentInChildren<Probe>(), atLeaf);
  leaf->SetActive(false);
  EXPECT_EQ(mid->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(mid->GetComponentInChildren<Probe>(true), atLeaf);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
  // The leaf is inactive by now, so a lookup by path also finds inactive objects.
  EXPECT_EQ(engine.FindByPath("/root/mid/leaf"), leaf);
  EXPECT_EQ(engine.FindByPath("/root/nothing"), nullptr);
}

namespace {
class TriggerProbe : public MonoBehaviour {
 public:
  std::vector<std::string> seen;
  void OnTriggerEnter(Collider* other) override { seen.push_back("enter " + other->tag()); }
  void OnTriggerExit(Collider* other) override { seen.push_back("exit " + other->tag()); }
};
}  // namespace

// The zone reaches 2 units from the origin on each side, so the player is outside at x = 10 and
// inside at x = 1. The second step spent inside must not report another enter.
TEST_F(LifecycleTest, TriggerEnterAndLeaveWithOtherTag) {
  GameObject* zone = GameObject::Create("zone");
  auto* box = zone->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {4, 4, 4};
  auto* probe = zone->AddComponent<TriggerProbe>();
  GameObject* player = GameObject::Create("player");
  player->set_tag("Player");
  player->AddComponent<BoxCollider>();
  player->transform()->set_position({10, 0, 0});
  engine.Step();
  player->transform()->set_position({1, 0, 0});
  engine.Step();
  engine.Step();
  player->transform()->set_position({10, 0, 0});
  engine.Step();
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"enter Player", "exit Player"}));
}

namespace {
class PauseProbe : public MonoBehaviour {
 public:
  std::vector<bool> heard;
  void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};
}  // namespace

// The app is paused while in the background or under any cover; behaviours
// hear only the changes between paused and running.
TEST_F(LifecycleTest, PausedWhileInTheBackgroundOrCoveredAndHeardOnlyOnChanges) {
  // Covers are counted, background is a single flag, and the app runs only when neither holds. In
  // CCUU the first U leaves one cover, so nothing is heard until the second. An U with no cover is
  // ignored: if it took the count to -1, the C in UCU would only bring it back to 0 and no pause
  // would be heard.
  struct Case {
    const char* steps;  // B: to the background, F: back, C: covered, U: uncovered
    std::vector<bool> heard;
  } cases[] = {
      {"BF", {true, false}},
      {"CU", {true, false}},
      {"CCUU", {true, false}},
      // Back from the background under an ad still on screen: nothing until the ad closes.
      {"CBFU", {true, false}},
      {"BCFU", {true, false}},
      {"U", {}},
      {"UCU", {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    // A new probe for each case starts with an empty list. The destroy and step at the end remove
    // it before the next case.
    auto* p = GameObject::Create("P")->AddComponent<PauseProbe>();
    for (const char* s = c.steps; *s; ++s) {
      if (*s == 'B') engine.SetPaused(true);
      if (*s == 'F') engine.SetPaused(false);
      if (*s == 'C') engine.CoverApp();
      if (*s == 'U') engine.UncoverApp();
    }
    EXPECT_EQ(p->heard, c.heard);
    EXPECT_FALSE(engine.paused());
    Object::Destroy(p->gameObject());
    engine.Step();
  }
}
