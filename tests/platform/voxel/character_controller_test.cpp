/*
 * Steps an engine by hand and checks where a ThirdPersonController ends up on flat voxel ground.
 * The fixture makes the world and the player; each test then queues keys or writes the player's
 * fields, runs frames and reads back position, angles or camera pose. Sixty frames make one
 * second. The player starts in the air, so tests that measure walking or jumping first run 60
 * frames to let it land.
 */
#include "platform/voxel/character_controller.h"

#include "engine_fixture.h"
#include "platform/voxel/voxel_terrain.h"

using namespace vb;

namespace {
class ControllerTest : public EngineTest {
 protected:
  void SetUp() override {
    env = GameObject::Create("env")->AddComponent<VoxelEnvironment>();
    GenerateFlatGround(env->world, 16, 0);  // top face at y = 1
    GameObject* go = GameObject::Create("player");
    go->transform()->set_position({0.5f, 3, 0.5f});
    player = go->AddComponent<ThirdPersonController>();
    player->env = env;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step();
  }
  VoxelEnvironment* env = nullptr;
  ThirdPersonController* player = nullptr;
};
}  // namespace

TEST_F(ControllerTest, IsTaggedPlayerWithABoxCollider) {
  EXPECT_EQ(player->gameObject()->tag(), "Player");
  EXPECT_NE(player->GetComponent<BoxCollider>(), nullptr);
}

TEST_F(ControllerTest, FallsOntoTheGroundAndStaysThere) {
  Frames(120);
  EXPECT_NEAR(player->transform()->position().y, 1, 0.01f);
  EXPECT_TRUE(player->grounded);
}

TEST_F(ControllerTest, WalksForwardAndIsStoppedByAWall) {
  Frames(60);
  for (int y = 1; y <= 4; ++y)
    for (int x = -3; x <= 3; ++x) env->world.SetVoxel({x, y, 4}, env->stock.stone);
  Input::QueueKey(KeyCode::W, true);
  Frames(120);
  float z = player->transform()->position().z;
  EXPECT_GT(z, 3.0f);
  // The wall's near face is at z = 4 and the body reaches 0.3 ahead of its position, so the
  // position may not pass 3.7; the last term allows for rounding.
  EXPECT_LE(z, 4 - 0.3f + 1e-3f) << "the body stops at the wall";
}

TEST_F(ControllerTest, ClimbsASingleStep) {
  Frames(60);
  for (int x = -3; x <= 3; ++x)
    for (int z = 3; z <= 8; ++z) env->world.SetVoxel({x, 1, z}, env->stock.stone);
  Input::QueueKey(KeyCode::W, true);
  // The ledge runs from z = 3 to z = 9. At 4.5 units per second, 90 frames reach about 0.5 + 6.75
  // = 7.25, so the player is still on top when its height is read.
  Frames(90);
  EXPECT_GT(player->transform()->position().z, 4);
  EXPECT_NEAR(player->transform()->position().y, 2, 0.05f);
}

TEST_F(ControllerTest, JumpsAndFlies) {
  Frames(60);
  Input::QueueKey(KeyCode::Space, true);
  engine.Step();
  Input::QueueKey(KeyCode::Space, false);
  Frames(10);
  EXPECT_GT(player->transform()->position().y, 1.5f);
  Frames(120);
  EXPECT_NEAR(player->transform()->position().y, 1, 0.01f);
  Input::QueueKey(KeyCode::F, true);
  engine.Step();
  EXPECT_TRUE(player->isFlying);
  Input::QueueKey(KeyCode::Space, true);
  Frames(60);
  EXPECT_GT(player->transform()->position().y, 8);
}

TEST_F(ControllerTest, RunningIsFasterThanWalking) {
  Frames(60);
  Input::QueueKey(KeyCode::W, true);
  Frames(30);
  // A position, not a distance, so it includes the starting 0.5: walking at 4.5 gives 2.75, and
  // the run's 4.5 units then have to beat 2.75 * 1.5 = 4.125.
  float walked = player->transform()->position().z;
  player->alwaysRun = true;
  Frames(30);
  float ran = player->transform()->position().z - walked;
  EXPECT_GT(ran, walked * 1.5f);
}

TEST_F(ControllerTest, FollowCameraKeepsItsDistanceAndFirstPersonSitsAtTheEyes) {
  Frames(60);
  player->cameraDistance = 6;
  Vector3 p;
  Quaternion r;
  player->FollowCameraPose(p, r);
  // No frame runs between the two poses, so one eye point serves both.
  Vector3 eye = player->transform()->position() + Vector3{0, player->eyeHeight, 0};
  EXPECT_NEAR(Distance(p, eye), 6, 1e-3);
  player->SetFPSMode(true);
  player->FollowCameraPose(p, r);
  EXPECT_NEAR(Distance(p, eye), 0, 1e-4);
}

TEST_F(ControllerTest, CameraDistanceIsClampedByMinAndMax) {
  player->cameraDistance = 100;
  player->maxDistance = 50;
  engine.Step();
  EXPECT_FLOAT_EQ(player->cameraDistance, 50);
}

TEST_F(ControllerTest, BuiltOverStepsUpOutOfTheVoxels) {
  Frames(60);
  // Fills the player's own cell and the two above it; the column's top is at y = 4.
  for (int y = 1; y <= 3; ++y) env->world.SetVoxel({0, y, 0}, env->stock.stone);
  Frames(2);
  EXPECT_NEAR(player->transform()->position().y, 4, 0.01f);
}

TEST_F(ControllerTest, TheStickWalksAtItsTiltAndRunsOnlyAtFullTilt) {
  struct Case {
    const char* name;
    Vector2 stick;
    bool run, fly;
    float speed;  // along the stick, per second
  };
  const Case cases[] = {
      {"half tilt walks at half speed", {0, 0.5f}, false, false, 4.5f * 0.5f},
      {"full tilt walks", {0, 1}, false, false, 4.5f},
      {"full tilt with the run switch runs", {0, 1}, true, false, 9},
      {"just short of full tilt with the run switch walks", {0, 0.85f}, true, false, 4.5f * 0.85f},
      {"sideways at full tilt runs to the right", {1, 0}, true, false, 9},
      {"flying at half tilt", {0, 0.5f}, false, true, 6},
  };
  Frames(60);
  for (const Case& c : cases) {
    player->transform()->set_position({0.5f, 1, 0.5f});
    player->alwaysRun = c.run;
    player->isFlying = c.fly;
    player->moveInput = c.stick;
    // Half a second, so half tilt should cover 4.5 * 0.5 * 0.5 = 1.125 units. moveInput is set
    // once and must hold for all 30 frames, unlike lookInput, which one frame uses up.
    Frames(30);
    Vector3 p = player->transform()->position();
    Vector3 dir = Vector3{c.stick.x, 0, c.stick.y}.Normalized();
    float along = (p.x - 0.5f) * dir.x + (p.z - 0.5f) * dir.z;
    EXPECT_NEAR(along, c.speed * 0.5f, 0.05f) << c.name;
  }
}

TEST_F(ControllerTest, ALookDragTurnsByTheScreenHeightAndIsUsedOnce) {
  engine.screenHeight = 720;
  Frames(2);
  const float yaw = player->yaw, pitch = player->pitch;
  player->lookInput = {180, 72};  // a quarter and a tenth of the screen's height
  Frames(1);
  EXPECT_NEAR(player->yaw - yaw, 45, 1e-3f);
  EXPECT_NEAR(pitch - player->pitch, 18, 1e-3f) << "dragging up looks up";
  EXPECT_EQ(player->lookInput, (Vector2{}));
  Frames(1);
  EXPECT_NEAR(player->yaw - yaw, 45, 1e-3f);
  engine.set_timeScale(0);
  // If the paused frame kept this drag, the next running frame would turn the player by 100 / 720
  // * 180 = 25 degrees.
  player->lookInput = {100, 0};
  Frames(1);
  engine.set_timeScale(1);
  Frames(1);
  EXPECT_NEAR(player->yaw - yaw, 45, 1e-3f) << "a drag while the world stands still is dropped";
}
