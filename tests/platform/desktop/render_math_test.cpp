// The camera conversion: the engine's left-handed world onto GL's clip space.
#include "platform/desktop/render_math.h"

#include <gtest/gtest.h>

namespace {

using vb::Quaternion;
using vb::Vector3;

// Normalised device coordinates of a camera-relative point.
Vector3 Ndc(const vb::Mat4& clip, Vector3 p) {
  vb::Vector4 c = clip * vb::Vector4{p.x, p.y, p.z, 1};
  return {c.x / c.w, c.y / c.w, c.z / c.w};
}

struct ViewCase {
  const char* name;
  Quaternion camera;
  Vector3 point;      // relative to the eye
  float x, y;         // expected sign on screen: -1 left/bottom, 0 centre, 1 right/top
};

TEST(CameraProjection, WorldIsUprightAndNotMirrored) {
  const ViewCase cases[] = {
      {"ahead", Quaternion::Identity(), {0, 0, 5}, 0, 0},
      {"+x is right", Quaternion::Identity(), {1, 0, 5}, 1, 0},
      {"+y is up", Quaternion::Identity(), {0, 1, 5}, 0, 1},
      // Turned 90 degrees about +y the camera looks along +x, and its right is -z.
      {"yaw 90 ahead", Quaternion::AngleAxis(90, {0, 1, 0}), {5, 0, 0}, 0, 0},
      {"yaw 90 right", Quaternion::AngleAxis(90, {0, 1, 0}), {5, 0, -1}, 1, 0},
      // Pitched down (positive x turn) the ground ahead comes to the centre.
      {"pitch down", Quaternion::Euler(45, 0, 0), {0, -5, 5}, 0, 0},
      {"pitch down, sky above", Quaternion::Euler(45, 0, 0), {0, 0, 5}, 0, 1},
  };
  vb::Mat4 proj = vb::PerspectiveGL(60, 16.0f / 9, 0.1f, 1000);
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3 n = Ndc(proj * vb::ViewRotationGL(c.camera), c.point);
    auto sign = [](float v) { return std::fabs(v) < 1e-4f ? 0.0f : (v > 0 ? 1.0f : -1.0f); };
    EXPECT_EQ(sign(n.x), c.x);
    EXPECT_EQ(sign(n.y), c.y);
    EXPECT_GT(n.z, -1);
    EXPECT_LT(n.z, 1);
  }
}

TEST(CameraProjection, DepthRunsFromNearToFarPlane) {
  vb::Mat4 clip = vb::PerspectiveGL(60, 1, 0.5f, 100) * vb::ViewRotationGL(Quaternion::Identity());
  EXPECT_NEAR(Ndc(clip, {0, 0, 0.5f}).z, -1, 1e-4);
  EXPECT_NEAR(Ndc(clip, {0, 0, 100}).z, 1, 1e-4);
  // The vertical field of view: a point at half the angle sits on the top edge.
  float t = std::tan(30 * 3.14159265f / 180);
  EXPECT_NEAR(Ndc(clip, {0, 10 * t, 10}).y, 1, 1e-4);
}

TEST(Frustum, KeepsBoxesInViewAndDropsThoseBehindOrAside) {
  vb::Frustum f(vb::PerspectiveGL(60, 1, 0.1f, 200) * vb::ViewRotationGL(Quaternion::Identity()));
  EXPECT_TRUE(f.MayShowBox({-1, -1, 5}, {1, 1, 7}));
  EXPECT_TRUE(f.MayShowBox({-50, -50, -50}, {50, 50, 50}));  // around the eye
  EXPECT_FALSE(f.MayShowBox({-1, -1, -9}, {1, 1, -5}));       // behind
  EXPECT_FALSE(f.MayShowBox({40, -1, 5}, {42, 1, 7}));        // far to the right
  EXPECT_FALSE(f.MayShowBox({-1, -1, 300}, {1, 1, 310}));     // past the far plane
}

TEST(Mat4, TrsScalesThenTurnsThenMoves) {
  vb::Mat4 m = vb::Mat4::TRS({10, 0, 0}, Quaternion::AngleAxis(90, {0, 1, 0}), {2, 3, 4});
  Vector3 p = m.TransformPoint({0, 0, 1});  // scaled to 4 along z, turned onto +x
  EXPECT_NEAR(p.x, 14, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);
  vb::Mat4 chained = vb::Mat4::Translate({10, 0, 0}) * vb::Mat4::Rotate(Quaternion::AngleAxis(90, {0, 1, 0})) *
                     vb::Mat4::Scale({2, 3, 4});
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(chained.m[i], m.m[i], 1e-5) << i;
}

}  // namespace
