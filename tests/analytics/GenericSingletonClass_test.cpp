/*
 * Checks through AnalyticsManager that Instance() makes an object when there is none, keeps
 * returning it, and picks up one placed in the scene once the first is gone.
 */
#include "analytics/GenericSingletonClass.h"

#include <gtest/gtest.h>

#include "analytics/AnalyticsManager.h"
#include "engine_fixture.h"

TEST_F(EngineTest, ASingletonIsFoundOrMadeAndALaterDuplicateDestroysItsObject) {
  AnalyticsManager* made = AnalyticsManager::Instance();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->gameObject()->name(), "AnalyticsManager");
  EXPECT_TRUE(made->TimeSpentAnalytics);
  EXPECT_EQ(made->gameObject()->scene(), -1) << "kept across scene loads";
  EXPECT_EQ(AnalyticsManager::Instance(), made);

  vb::GameObject* other = vb::GameObject::Create("Other");
  // The Ref turns false when its object is destroyed, which a raw pointer could not show; the
  // engine step below lets that destruction happen.
  vb::Ref<vb::GameObject> otherRef = other;
  other->AddComponent<AnalyticsManager>();
  engine.Step();
  EXPECT_FALSE(otherRef);
  EXPECT_EQ(AnalyticsManager::Instance(), made);

  vb::Object::Destroy(made->gameObject());
  engine.Step();
  // Gone: the next one found in the scenes, or made anew.
  vb::GameObject* placed = vb::GameObject::Create("Placed");
  AnalyticsManager* inScene = placed->AddComponent<AnalyticsManager>();
  EXPECT_EQ(AnalyticsManager::Instance(), inScene);
}
