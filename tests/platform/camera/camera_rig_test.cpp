/*
 * Checks which pose the main camera takes after an engine step. Virtual cameras compete by
 * priority, and the winner places the camera at its target plus an offset and turns it towards the
 * target. When none is active, the brain takes the pose of a fallback source. Poses are worked out
 * during Step, so the tests change the rig first, step, and then read the result.
 */
#include "platform/camera/camera_rig.h"

#include "engine_fixture.h"

using namespace vb;

namespace {
// Returns a constant pose that no virtual camera here produces, so seeing {1, 2, 3} proves the
// fallback was used.
struct FixedPose : CameraPoseSource {
  void FollowCameraPose(Vector3& p, Quaternion& r) override {
    p = {1, 2, 3};
    r = Quaternion::Identity();
  }
};

class CameraRigTest : public EngineTest {
 protected:
  void SetUp() override {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camGo->AddComponent<Camera>();
    brain = camGo->AddComponent<CameraBrain>();
    holder = GameObject::Create("fallback");
    brain->fallback = &pose;
    // The fallback is a plain pointer, so this object stands for its lifetime: once it is
    // destroyed, the brain stops asking for the pose.
    brain->fallbackAlive = holder;
    target = GameObject::Create("target")->transform();
    target->set_position({10, 0, 10});
  }
  // Adds a camera that follows and looks at the shared target at {10, 0, 10}. The expected
  // positions are that point plus the offset given here.
  VirtualCamera* MakeVcam(int priority, Vector3 offset) {
    GameObject* go = GameObject::Create("vcam");
    auto* v = go->AddComponent<VirtualCamera>();
    v->priority = priority;
    v->Follow = target;
    v->LookAt = target;
    go->AddComponent<OrbitalFollow>()->followOffset = offset;
    return v;
  }
  Vector3 CamPos() { return brain->transform()->position(); }
  FixedPose pose;
  CameraBrain* brain = nullptr;
  GameObject* holder = nullptr;
  Transform* target = nullptr;
};
}  // namespace

TEST_F(CameraRigTest, FallsBackToThePlayersCameraWithoutLiveVirtualCameras) {
  VirtualCamera* v = MakeVcam(20, {0, 5, -5});
  v->gameObject()->SetActive(false);
  engine.Step();
  EXPECT_EQ(CamPos(), (Vector3{1, 2, 3}));
}

TEST_F(CameraRigTest, HighestPriorityActiveCameraWinsAndLooksAtItsTarget) {
  MakeVcam(10, {0, 1, -1});
  VirtualCamera* high = MakeVcam(20, {0, 5, -5});
  engine.Step();
  // The target's z of 10 plus the offset's -5 gives 5. With the winner switched off, the other
  // camera's height of 0 + 1 shows that it took over.
  EXPECT_NEAR(CamPos().y, 5, 1e-4);
  EXPECT_NEAR(CamPos().z, 5, 1e-4);
  Vector3 fwd = brain->transform()->forward();
  Vector3 toTarget = (target->position() - CamPos()).Normalized();
  EXPECT_GT(Dot(fwd, toTarget), 0.999f);
  high->gameObject()->SetActive(false);
  engine.Step();
  EXPECT_NEAR(CamPos().y, 1, 1e-4);
}

TEST_F(CameraRigTest, OrbitAxisTurnsTheOffsetAboutUp) {
  VirtualCamera* v = MakeVcam(20, {0, 0, -10});
  v->GetComponent<OrbitalFollow>()->horizontalAxis.value = 90;
  engine.Step();
  // A quarter turn carries -z onto -x.
  EXPECT_NEAR(CamPos().x, 0, 1e-3);
  EXPECT_NEAR(CamPos().z, 10, 1e-3);
}

TEST_F(CameraRigTest, ComposerPutsTheTargetAtItsScreenPoint) {
  VirtualCamera* v = MakeVcam(20, {0, 7.5f, -10});
  v->gameObject()->AddComponent<Composer>()->screenX = 0.35f;
  engine.Step();
  // Projecting the target back through the real camera tests the result on screen: it should sit
  // left of centre at 0.35, with the height still at the middle.
  Vector3 vp = brain->GetComponent<Camera>()->WorldToViewportPoint(target->position());
  EXPECT_NEAR(vp.x, 0.35f, 0.01f);
  EXPECT_NEAR(vp.y, 0.5f, 0.01f);
}

TEST_F(CameraRigTest, StraightDownStillLooksAtTheTarget) {
  // The view direction is parallel to the up axis here, where a look rotation built from a cross
  // product with up would degenerate.
  MakeVcam(20, {0, 12, 0});
  engine.Step();
  EXPECT_GT(Dot(brain->transform()->forward(), Vector3{0, -1, 0}), 0.999f);
}

TEST_F(CameraRigTest, DestroyedFallbackIsIgnored) {
  Object::Destroy(holder);
  engine.Step();
  // The first step has let the destruction take effect. Moving the camera by hand and stepping
  // again shows that nothing writes its position any more; a live fallback would pull it back to
  // {1, 2, 3}.
  brain->transform()->set_position({7, 7, 7});
  engine.Step();
  EXPECT_EQ(CamPos(), (Vector3{7, 7, 7}));
}
