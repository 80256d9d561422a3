// math.h: the small vector, colour and rotation types every layer shares.
//
//   Vector2 (float, UI and screen positions), Vector3 (float), Vector3d (double, voxel world positions),
//   Vector3Int (integer cells), Color (four floats 0..1), Color32 (8 bits
//   per channel), Quaternion (rotations; Euler angles in degrees, y up,
//   left-handed like the engine the game was designed for: a positive turn
//   about +y carries +z onto +x and +x onto -z).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace vb {

// Equality is exact on both floats, so computed values that differ by rounding compare unequal.
// Division expects a nonzero s.
struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  float SqrMagnitude() const { return x * x + y * y; }
  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  // A vector of length 1e-5 or less gives zero instead of a huge or undefined direction, so
  // callers can test the result for zero, as LookRotation does. (0, 3, 4) has length 5 and gives
  // (0, 0.6, 0.8).
  Vector3 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
  }
  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
inline constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: Cross(Up, Forward) is Right, and swapping them gives
// -Right. LookRotation builds its axes on this.
inline constexpr Vector3 Cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
// t is not clamped: from 2 to 6, t = 0.25 gives 3 and t = 1.5 gives 8, past the end.
inline constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
inline constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// Conversion from Vector3 is explicit and the way back is a named call, so a change of precision
// shows in the calling code.
struct Vector3d {
  double x = 0, y = 0, z = 0;
  constexpr Vector3d() = default;
  constexpr Vector3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  explicit constexpr Vector3d(Vector3 v) : x(v.x), y(v.y), z(v.z) {}
  constexpr Vector3d operator+(Vector3d o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3d operator-(Vector3d o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vector3d&) const = default;
  // Rounds to float, which is coarse far from the origin: near 100000 neighbouring floats are
  // 1/128 apart. Subtract a nearby origin in double first where small offsets matter.
  constexpr Vector3 ToFloat() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
  double Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
};

struct Vector3Int {
  int x = 0, y = 0, z = 0;
  constexpr Vector3Int() = default;
  constexpr Vector3Int(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3Int operator+(Vector3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3Int operator-(Vector3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr bool operator==(const Vector3Int&) const = default;
  // "(x, y, z)", the way log lines print a cell.
  std::string ToString() const {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
  }
};

// Equal cells hash equally, as unordered containers need. The multiply between axes makes order
// count, so (1, 2, 3) and (3, 2, 1) are mixed differently.
struct Vector3IntHash {
  size_t operator()(const Vector3Int& v) const noexcept {
    // The cast to 32 bits comes first so that a negative coordinate does not fill the upper half
    // with sign bits: -1 enters as 0xFFFFFFFF.
    uint64_t h = static_cast<uint32_t>(v.x);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(v.y);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(v.z);
    // Folds high bits into the low ones, which matter most to a table that picks buckets by the
    // low bits.
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// The cell that contains a world position: floor on each axis.
inline Vector3Int CellOf(Vector3d p) {
  // Floor, not a plain cast, which rounds toward zero: -0.5 belongs to cell -1, while a cast would
  // put it in cell 0 with 0.5. The result must fit an int.
  return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)),
          static_cast<int>(std::floor(p.z))};
}
// CellOf undoes this for negative cells too: -1 has its centre at -0.5, whose floor is -1.
inline constexpr Vector3d CellCenter(Vector3Int c) { return {c.x + 0.5, c.y + 0.5, c.z + 0.5}; }

// Channels are stored as given, even outside 0..1; Color32::FromColor clamps them. Alpha defaults
// to opaque.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color32&) const = default;
  constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  static Color32 FromColor(Color c) {
    auto q = [](float v) {
      // The clamp must precede the cast, since 1.2 would become 306 and wrap in 8 bits. Rounding
      // to nearest sends 0.5 (127.5) to 128 and lets a ToColor result return to its original byte.
      v = v < 0 ? 0 : (v > 1 ? 1 : v);
      return static_cast<uint8_t>(std::lround(v * 255.0f));
    };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
  }
  constexpr uint32_t Packed() const {
    // Red lands in the lowest byte: r=1, g=2, b=3, a=4 gives 0x04030201. Each channel is widened
    // before its shift because a plain uint8_t becomes a signed int, which an alpha of 128 or more
    // would overflow.
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
  }
};

// The rotation methods assume unit length, and the constructor does not normalise. The default
// value is the identity, no turn.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion Identity() { return {}; }

  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    // Half the angle in radians, as a quaternion stores half angles: 90 degrees gives h = pi/4, so
    // sine and cosine are both about 0.7071.
    float h = degrees * 3.14159265358979f / 360.0f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  // Turns about z, then x, then y (the engine's Euler order), in degrees.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first, so order matters. Euler(90, 90, 0) takes +z to -y by the x
    // turn, and the y turn leaves it there; with the factors swapped, +z would end on +x.
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

  // A rotation whose forward (+z) points along dir, with up as close to up as it can.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());

  // a * b turns by b first, then by a. Transform relies on this when it puts the parent's rotation
  // on the left.
  constexpr Quaternion operator*(Quaternion q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Rotates with two cross products instead of building a matrix; valid for unit quaternions. For
  // 90 degrees about +y and v = +z, t is (1.414, 0, 0), v + t * w is (1, 0, 1), and the last term
  // removes z, leaving +x.
  Vector3 operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
  }
  // Negating the vector part inverts the rotation only at unit length; there is no division by the
  // squared length.
  constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
  bool ApproxEqual(Quaternion o, float eps = 1e-4f) const {
    // The absolute value makes q and -q equal, since both are the same rotation. The default eps
    // accepts a difference of about 1.6 degrees.
    float d = std::fabs(x * o.x + y * o.y + z * o.z + w * o.w);
    return d > 1.0f - eps;
  }
  // Euler angles in degrees, each in 0..360.
  Vector3 EulerAngles() const;
};

inline Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() < 1e-10f) return Identity();
  Vector3 r = Cross(up, f).Normalized();
  // forward is parallel to up, so the cross product vanished. World z serves as a substitute, and
  // the next line covers the case where that is parallel too.
  if (r.SqrMagnitude() < 1e-10f) r = Cross(Vector3{0, 0, 1}, f).Normalized();
  if (r.SqrMagnitude() < 1e-10f) r = {1, 0, 0};
  Vector3 u = Cross(f, r);
  // Rotation matrix columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times a component known to be large, which avoids dividing by
  // almost zero. The identity has trace 3, so s = 4 and w = 1; a half turn about y has trace -1
  // and takes the m11 branch, with s = 4 and y = 1.
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q;
}

inline Vector3 Quaternion::EulerAngles() const {
  constexpr float kDeg = 57.2957795f;
  // Inverse of Euler(): y * x * z order.
  float sinx = 2 * (w * x - y * z);
  // Rounding can push the value just past 1, where asin would return NaN.
  sinx = sinx > 1 ? 1 : (sinx < -1 ? -1 : sinx);
  // asin covers only -90..90, so a steeper x comes back as an equivalent triple: Euler(120, 0, 0)
  // reads as about (60, 180, 180). Compare rotations, not angles.
  float ex = std::asin(sinx);
  float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
  float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
  // fmod keeps the sign, so negative angles need a full turn added: -90 becomes 270.
  auto wrap = [](float d) { d = std::fmod(d, 360.0f); return d < 0 ? d + 360.0f : d; };
  return {wrap(ex * kDeg), wrap(ey * kDeg), wrap(ez * kDeg)};
}

// The largest finite value, not infinity.
inline constexpr float kFloatMax = std::numeric_limits<float>::max();

}  // namespace vb
