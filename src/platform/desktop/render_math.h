// render_math.h: 4x4 matrices for the renderer and the camera conversion.
//
//   vb::Mat4 view = vb::ViewRotationGL(cam->transform()->rotation());
//   vb::Mat4 proj = vb::PerspectiveGL(cam->fieldOfView, aspect, cam->nearClipPlane, cam->farClipPlane);
//   vb::Mat4 model = vb::Mat4::TRS(position - eye, rotation, scale);   // camera-relative
//   glUniformMatrix4fv(loc, 1, GL_FALSE, (proj * view * model).m);
//
// The engine's world is left-handed (x right, y up, z forward). GL's eye space
// is right-handed and looks down -z, so the view matrix is the inverse camera
// rotation followed by a flip of z; x stays right and y up, so nothing is
// mirrored. The flip turns the winding of every triangle, so faces that are
// counter-clockwise seen from outside in the engine's coordinates (the
// mesher's front faces) come out clockwise on screen: glFrontFace(GL_CW).
//
// Everything the renderer draws is camera-relative (world minus the eye
// position, computed in double where positions are large), so the view matrix
// holds only the rotation and far-away worlds keep their precision.
#pragma once

#include <cmath>

#include "platform/engine/math.h"

namespace vb {

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
};

// Column-major like GL: m[column * 4 + row].
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
        r.at(row, c) = s;
      }
    return r;
  }
  Vector4 operator*(Vector4 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
            at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
  }
  Vector3 TransformPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
    return {r.x, r.y, r.z};
  }

  static Mat4 Translate(Vector3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }
  static Mat4 Scale(Vector3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
  }
  static Mat4 Rotate(Quaternion q) {
    Vector3 cols[3] = {q * Vector3{1, 0, 0}, q * Vector3{0, 1, 0}, q * Vector3{0, 0, 1}};
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
      r.at(0, c) = cols[c].x;
      r.at(1, c) = cols[c].y;
      r.at(2, c) = cols[c].z;
    }
    return r;
  }
  // Scale first, then rotation, then translation.
  static Mat4 TRS(Vector3 t, Quaternion q, Vector3 s) {
    Mat4 r = Rotate(q);
    for (int c = 0; c < 3; ++c) {
      float k = c == 0 ? s.x : (c == 1 ? s.y : s.z);
      for (int row = 0; row < 3; ++row) r.at(row, c) *= k;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }
};

// GL projection (clip z in -w..w) for a vertical field of view in degrees.
inline Mat4 PerspectiveGL(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
  if (nearPlane <= 0) nearPlane = 0.01f;
  if (farPlane <= nearPlane) farPlane = nearPlane + 1;
  if (aspect <= 0) aspect = 1;
  float f = 1.0f / std::tan(fovYDegrees * 3.14159265f / 360.0f);
  Mat4 r;
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  r.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
  r.at(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
  r.at(3, 2) = -1;
  r.at(3, 3) = 0;
  return r;
}

// World (camera-relative, engine axes) to GL eye space: inverse rotation, then z flipped.
inline Mat4 ViewRotationGL(Quaternion cameraRotation) {
  Vector3 right = cameraRotation * Vector3{1, 0, 0};
  Vector3 up = cameraRotation * Vector3{0, 1, 0};
  Vector3 forward = cameraRotation * Vector3{0, 0, 1};
  Mat4 r;
  r.at(0, 0) = right.x, r.at(0, 1) = right.y, r.at(0, 2) = right.z;
  r.at(1, 0) = up.x, r.at(1, 1) = up.y, r.at(1, 2) = up.z;
  r.at(2, 0) = -forward.x, r.at(2, 1) = -forward.y, r.at(2, 2) = -forward.z;
  return r;
}

// Screen-space projection for overlays: pixels with the origin at the top left.
inline Mat4 OrthoPixelsTopLeft(float width, float height) {
  Mat4 r;
  r.at(0, 0) = 2 / (width > 0 ? width : 1);
  r.at(1, 1) = -2 / (height > 0 ? height : 1);
  r.at(0, 3) = -1;
  r.at(1, 3) = 1;
  return r;
}

// The six planes of a clip matrix (ax + by + cz + d >= 0 inside), for culling boxes.
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Mat4& clip) {
    for (int i = 0; i < 3; ++i)
      for (int s = 0; s < 2; ++s) {
        float sign = s ? -1.0f : 1.0f;
        Vector4& p = planes[i * 2 + s];
        p.x = clip.at(3, 0) + sign * clip.at(i, 0);
        p.y = clip.at(3, 1) + sign * clip.at(i, 1);
        p.z = clip.at(3, 2) + sign * clip.at(i, 2);
        p.w = clip.at(3, 3) + sign * clip.at(i, 3);
      }
  }
  // False only when the box lies wholly outside one plane.
  bool MayShowBox(Vector3 lo, Vector3 hi) const {
    for (const Vector4& p : planes) {
      Vector3 v{p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z};
      if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
    }
    return true;
  }
};

}  // namespace vb
