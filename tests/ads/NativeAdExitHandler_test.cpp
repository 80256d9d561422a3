// The native ad in the world: impressions logged, re-armed 15 s after each exit of the player.
#include "ads/NativeAdExitHandler.h"

#include "engine_fixture.h"
#include "platform/ads/native_ads.h"
#include "platform/engine/collider.h"
#include "platform/engine/log.h"

using vb::GameObject;

namespace {

// Moves tagged boxes in and out of an ad's trigger volume and counts what reaches a fake ads SDK.
// A visit makes the holder fetch and leaves it unarmed. When the player leaves, the handler waits
// 15 s of game time and then resets the holder, which arms it for the next visit. The fake is the
// current SDK for as long as it lives.
class CountingNativeAds : public vb::NativeAdsSdk {
 public:
  CountingNativeAds() { SetCurrent(this); }
  ~CountingNativeAds() override { SetCurrent(nullptr); }
  int fetches = 0, resets = 0;
  void Fetch(vb::NativeAdHolder*) override { ++fetches; }
  void ResetFetchCondition(vb::NativeAdHolder*) override { ++resets; }
};

class NativeAdExitTest : public EngineTest {
 protected:
  NativeAdExitTest() : EngineTest(0.125) {
    ad = GameObject::Create("NativeAd");
    auto* box = ad->AddComponent<vb::BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 4, 4};
    // Added before the handler, which takes the holder from its own object; a test finds it set
    // before any frame has run.
    holder = ad->AddComponent<vb::NativeAdHolder>();
    handler = ad->AddComponent<NativeAdExitHandler>();
  }
  GameObject* Walker(const std::string& tag) {
    GameObject* w = GameObject::Create(tag);
    w->set_tag(tag);
    w->AddComponent<vb::BoxCollider>();
    return w;
  }
  void Run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 8 + 0.5); i < n; ++i) engine.Step();
  }
  // In the volume for a frame, then out.
  void InAndOut(GameObject* w) {
    w->transform()->set_position({0, 0, 0});
    engine.Step();
    // Far outside the box, which is 4 wide, so the next frame sees the walker leave.
    w->transform()->set_position({50, 0, 0});
    engine.Step();
  }
  CountingNativeAds sdk;
  vb::LogCapture log;
  GameObject* ad;
  vb::NativeAdHolder* holder;
  NativeAdExitHandler* handler;
};

}  // namespace

TEST_F(NativeAdExitTest, TakesTheHolderOfItsObjectAndLogsItsImpressions) {
  EXPECT_EQ(handler->nativeAdHolder.get(), holder);
  holder->RaiseImpression();
  EXPECT_EQ(log.Count("Ad impression event received!"), 1);
  vb::Object::Destroy(handler);
  engine.Step();
  // Only the handler was destroyed. The holder still raises the event, and the unchanged count
  // shows that the handler has unsubscribed.
  holder->RaiseImpression();
  EXPECT_EQ(log.Count("Ad impression event received!"), 1);
}

TEST_F(NativeAdExitTest, ThePlayerLeavingReArmsTheHolderFifteenSecondsLater) {
  GameObject* player = Walker("Player");
  InAndOut(player);
  EXPECT_EQ(sdk.fetches, 1);
  EXPECT_FALSE(holder->fetchArmed());
  // 118 frames after the exit; two more make exactly 15 s.
  Run(14.75);
  EXPECT_EQ(sdk.resets, 0);
  Run(0.25);
  EXPECT_EQ(sdk.resets, 1);
  EXPECT_TRUE(holder->fetchArmed());
  EXPECT_EQ(log.Count("ResetTriggerByColliderAdFetchCondition"), 1);
  InAndOut(player);
  EXPECT_EQ(sdk.fetches, 2);
}

TEST_F(NativeAdExitTest, EachExitStartsItsOwnReArm) {
  GameObject* player = Walker("Player");
  InAndOut(player);
  Run(5);
  InAndOut(player);
  InAndOut(player);
  // Counted from the first exit, the others fall at 5.25 s and 5.5 s. This run ends at 15.5 s,
  // past the first wait only; the next ends at 20.5 s, when the third is due as well.
  Run(10);
  EXPECT_EQ(sdk.resets, 1);
  Run(5);
  EXPECT_EQ(sdk.resets, 3);
  EXPECT_EQ(log.Count("ResetTriggerByColliderAdFetchCondition"), 3);
}

TEST_F(NativeAdExitTest, TheWaitIsGameTimeAndOthersLeavingChangeNothing) {
  GameObject* other = Walker("Untagged");
  InAndOut(other);
  // Longer than the 15 s wait, so a reset started by the wrong tag would have shown by now.
  Run(20);
  EXPECT_EQ(sdk.resets, 0);
  GameObject* player = Walker("Player");
  InAndOut(player);
  engine.set_timeScale(0);
  // These frames pass at time scale 0 and add nothing to the wait, which still needs its full 15 s
  // afterwards.
  Run(30);
  EXPECT_EQ(sdk.resets, 0);
  engine.set_timeScale(1);
  Run(15.25);
  EXPECT_EQ(sdk.resets, 1);
}

TEST_F(NativeAdExitTest, WithoutAHolderItWarnsAndReArmsNothing) {
  GameObject* bare = GameObject::Create("Bare");
  auto* box = bare->AddComponent<vb::BoxCollider>();
  box->isTrigger = true;
  auto* h = bare->AddComponent<NativeAdExitHandler>();
  EXPECT_FALSE(h->nativeAdHolder);
  EXPECT_EQ(log.Count("NativeAdExitHandler: no native ad holder on Bare"), 1);
  // Away from the fixture's own ad, so the player's visit touches this trigger alone and cannot
  // cause a reset through the other holder.
  bare->transform()->set_position({100, 0, 0});
  GameObject* player = Walker("Player");
  player->transform()->set_position({100, 0, 0});
  engine.Step();
  player->transform()->set_position({200, 0, 0});
  engine.Step();
  Run(16);
  // The wait still runs to its end and logs; just the reset is left out for want of a holder.
  EXPECT_EQ(log.Count("ResetTriggerByColliderAdFetchCondition"), 1);
  EXPECT_EQ(sdk.resets, 0);
}
