/*
 * Checks when Zorb_NotificationPermission asks Android for the notification permission and how it
 * handles the answer. Each start creates the component and runs one frame, in which it raises a
 * stored start count and may send a request through the fake bridge. The count lives in
 * PlayerPrefs, so it is deleted after every test.
 */
#include "analytics/Zorb_NotificationPermission.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "fake_services.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

using vb::LogCapture;
using vb::PlayerPrefs;

namespace {

class PermissionTest : public EngineTest {
 protected:
  void TearDown() override { PlayerPrefs::DeleteKey("PremissionCount"); }
  // One start of the game: the component's first frame.
  void Start() {
    auto* go = vb::GameObject::Create("Permission");
    go->AddComponent<Zorb_NotificationPermission>();
    engine.Step();
    vb::Object::Destroy(go);
    engine.Step();
  }
  StaticsGuard statics;
  FakeAndroid android;
};

}  // namespace

TEST_F(PermissionTest, AskedAtTheFirstStartAndEveryFifthOnAndroid13AndLater) {
  struct Case {
    const char* name;
    std::optional<int> api;
    bool granted;
    std::optional<int> stored;  // before the start
    int after;                  // -1: no key stored
    bool asked;
  };
  // A request goes out when the new count is one past a multiple of five: 1, 6 and 11 ask, 2 and 5
  // do not. A start with the permission already granted still counts, from 0 to 1. At INT32_MAX
  // the count stays put, as one more would overflow.
  const Case cases[] = {
      {"no bridge", std::nullopt, false, std::nullopt, -1, false},
      {"Android 12L", 32, false, std::nullopt, -1, false},
      {"first start", 33, false, std::nullopt, 1, true},
      {"second start", 33, false, 1, 2, false},
      {"fifth start", 34, false, 4, 5, false},
      {"sixth start", 33, false, 5, 6, true},
      {"eleventh start", 33, false, 10, 11, true},
      {"already granted", 33, true, 0, 1, false},
      {"at the top of the range", 33, false, INT32_MAX, INT32_MAX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StaticsGuard again;
    AdConstants::IsAdWasShowing = false;
    PlayerPrefs::DeleteKey("PremissionCount");
    if (c.stored) PlayerPrefs::SetInt("PremissionCount", *c.stored);
    android.api = c.api;
    android.granted = c.granted;
    android.requests.clear();
    Start();
    EXPECT_EQ(PlayerPrefs::HasKey("PremissionCount") ? PlayerPrefs::GetInt("PremissionCount") : -1, c.after);
    ASSERT_EQ(android.requests.size(), c.asked ? 1u : 0u);
    // The flag is raised exactly when a request goes out, so it is reset before each case.
    EXPECT_EQ(AdConstants::IsAdWasShowing, c.asked);
    if (c.asked) {
      EXPECT_EQ(android.requests[0], std::vector<std::string>{"android.permission.POST_NOTIFICATIONS"});
      EXPECT_EQ(android.lastCode, 0);
    }
  }
}

TEST_F(PermissionTest, TheUsersLaterAnswerIsLoggedWhileTheComponentLives) {
  android.api = 33;
  auto* go = vb::GameObject::Create("Permission");
  go->AddComponent<Zorb_NotificationPermission>();
  engine.Step();
  ASSERT_EQ(android.requests.size(), 1u);
  LogCapture cap;
  // An answer for another permission must leave no line; only the one for notifications is logged.
  android.PermissionAnswered("android.permission.CAMERA", true);
  android.PermissionAnswered("android.permission.POST_NOTIFICATIONS", false);
  EXPECT_EQ(cap.Texts(), std::vector<std::string>{"Notification permission denied"});
  vb::Object::Destroy(go);
  engine.Step();
  EXPECT_EQ(android.PermissionAnswered.Count(), 0u);
}
