/*
 * Checks when a scene change takes effect and what survives it. SetUp registers two scenes as
 * builder functions under an index and a name; a load is then requested by either one and
 * completed by stepping the engine. Until that step the old scene stays active, and afterwards its
 * objects are gone except those marked to be kept.
 */
#include "engine_fixture.h"

using namespace vb;

namespace {
struct Marker : MonoBehaviour {
  // Holds what value was when Awake ran, or -1 if it never ran. The builder sets 7 only after
  // AddComponent, so seeing 7 proves that waking waits until the builder is done.
  int awakeSawValue = -1;
  int value = 0;
  void Awake() override { awakeSawValue = value; }
};

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    engine.AddScene(0, "Boot", [](Engine&) { GameObject::Create("boot"); });
    engine.AddScene(1, "MainMenu", [](Engine&) {
      GameObject::Create("menu")->AddComponent<Marker>()->value = 7;
    });
  }
};
}  // namespace

TEST_F(SceneTest, LoadCompletesAtTheNextFrameAndDestroysTheOldScene) {
  SceneManager::LoadScene(0);
  engine.Step();
  ASSERT_EQ(SceneManager::GetActiveSceneIndex(), 0);
  GameObject* kept = GameObject::Create("kept");
  Object::DontDestroyOnLoad(kept);
  Ref<GameObject> boot = GameObject::Find("boot");
  // The ref has to be live here, or the later check that it turned false would prove nothing.
  ASSERT_TRUE(boot);
  SceneManager::LoadScene("MainMenu");
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 0);
  engine.Step();
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
  EXPECT_FALSE(boot);
  EXPECT_NE(GameObject::Find("kept"), nullptr);
  ASSERT_NE(GameObject::Find("menu"), nullptr);
  EXPECT_EQ(FindObjectOfType<Marker>()->awakeSawValue, 7) << "the scene is set up before it wakes";
}

TEST_F(SceneTest, UnknownSceneIsAnError) {
  // A failed lookup by index or by name is reported through the return value.
  EXPECT_FALSE(SceneManager::LoadScene(9));
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
}

TEST_F(SceneTest, HeldAsyncLoadStopsAtNinetyPercent) {
  auto op = SceneManager::LoadSceneAsync(1);
  // Holds the load at 0.9: for 30 frames it is neither done nor are the scene's objects created.
  // Once released, it completes in the next step.
  op->allowSceneActivation = false;
  for (int i = 0; i < 30; ++i) engine.Step();
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(GameObject::Find("menu"), nullptr);
  op->allowSceneActivation = true;
  engine.Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 1);
  EXPECT_NE(GameObject::Find("menu"), nullptr);
}

TEST_F(SceneTest, RoutineAwaitsAsyncLoad) {
  struct Loader : MonoBehaviour {
    bool loaded = false;
    void Start() override {
      // The loader is passed in as a parameter, since a captured pointer would live in the
      // temporary lambda and not in the coroutine.
      StartCoroutine([](Loader* self) -> Routine {
        auto op = SceneManager::LoadSceneAsync("MainMenu");
        co_await op;
        self->loaded = true;
      }(this));
    }
  };
  GameObject* go = GameObject::Create("loader");
  // The routine belongs to this object. Without this call the load would destroy it along with the
  // old scene, and loaded would never be set.
  Object::DontDestroyOnLoad(go);
  auto* l = go->AddComponent<Loader>();
  StepUntil([&] { return l->loaded; }, 20);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 1);
}
