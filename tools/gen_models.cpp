// gen_models: writes the build catalogue's voxel models as .vox files.
//
//   gen_models [output dir]        (default assets/models)
//
// Every model is drawn on a canvas (y up, the front faces -z, the way a
// player sees a model placed in front of them) from a few primitives: boxes,
// ellipsoids, capsules, cylinders, tori. A primitive is a test on a cell's
// centre; a paint gives the cell its colour, usually a material with a little
// per-voxel variation. The finished canvas is cropped, hollowed (cells that
// no face can show are dropped, so a build needs fewer taps) and written with
// its own palette. Prints each model's size and voxel count.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/voxel/vox_writer.h"

#include "voxel_canvas.h"

namespace {

using namespace vbtools;
using vb::Color32;

// ---- the catalogue ----

vb::ModelDefinition House() {
  Canvas c(30, 28, 26);
  const Paint plaster = Mat(0xf1e2c4, 0.05f), timber = Mat(0x6b4528, 0.08f),
              stone = Mat(0x8d8f94, 0.10f), glass = Mat(0x86c8f0, 0.06f), white = Solid(0xfbfbf6),
              shutter = Mat(0x3f7d3a, 0.06f), brick = Mat(0xa2432f, 0.08f), door = Mat(0x8a5628, 0.06f);
  // Walls x 2..25, z 2..21, y 1..11 on a stone foundation.
  c.Add(Box({1, 0, 1}, {27, 1, 23}), stone);
  c.Add(Box({2, 1, 2}, {26, 12, 22}) - Box({3, 1, 3}, {25, 12, 21}), plaster);
  c.Paint(Box({0, 1, 0}, {30, 2, 30}), Mat(0xa79c88, 0.08f));  // skirting
  for (float x : {2.f, 25.f})
    for (float z : {2.f, 21.f}) c.Add(Box({x, 1, z}, {x + 1, 12, z + 1}), timber);
  c.Add((Box({2, 11, 2}, {26, 12, 22}) - Box({3, 11, 3}, {25, 12, 21})), timber);
  // Front door with frame, knob and step.
  c.Paint(Box({12, 1, 2}, {16, 8, 3}), [&](P p) {
    Color32 d = door(p);
    return int(p.x) % 2 ? Scale(d, 0.88f) : d;
  });
  c.Add(Box({11, 1, 1}, {12, 9, 2}) | Box({16, 1, 1}, {17, 9, 2}) | Box({11, 8, 1}, {17, 9, 2}), timber);
  c.Add(Box({14, 4, 1}, {15, 5, 2}), Solid(0xf2c230));
  c.Add(Box({10, 0, 0}, {18, 1, 1}), stone);
  // Windows: glass split by a white bar, white frame, shutters, a sill.
  auto window = [&](float u0, float y0, int face) {
    // face 0 front (z = 2), 1 back (z = 21), 2 left (x = 2), 3 right (x = 25); u runs along the wall.
    auto at = [&](float u0b, float v0, float u1, float v1, float out) -> Shape {
      float w0 = face == 0 ? 2 - out : face == 1 ? 21 + out : face == 2 ? 2 - out : 25 + out;
      if (face < 2) return Box({u0b, v0, w0}, {u1, v1, w0 + 1});
      return Box({w0, v0, u0b}, {w0 + 1, v1, u1});
    };
    c.Paint(at(u0, y0, u0 + 5, y0 + 4, 0), [&](P p) {
      if (int((face < 2 ? p.x : p.z) - u0) == 2) return Hex(0xfbfbf6);  // centre bar
      return p.y > y0 + 3 ? Scale(glass(p), 1.12f) : glass(p);
    });
    c.Paint(at(u0 - 1, y0 - 1, u0 + 6, y0 + 5, 0) - at(u0, y0, u0 + 5, y0 + 4, 0), white);
    c.Add(at(u0 - 1, y0 - 1, u0 + 6, y0, 1), white);
    c.Add(at(u0 - 2, y0, u0 - 1, y0 + 4, 1) | at(u0 + 6, y0, u0 + 7, y0 + 4, 1), shutter);
  };
  window(4, 4, 0);
  window(19, 4, 0);
  window(5, 4, 1);
  window(18, 4, 1);
  window(10, 4, 2);
  window(10, 4, 3);
  // Gable roof along x, tiles in rows, a dark ridge; gables filled with plaster.
  for (int k = 0; k <= 10; ++k) {
    float y = 12.0f + k;
    Paint tile = [k](P p) {
      Color32 t = Mat(0xc24b30, 0.07f, 7)(p);
      return k % 2 ? Scale(t, 0.86f) : t;
    };
    c.Add(Box({1, y, 1.f + k}, {27, y + 1, 3.f + k}) | Box({1, y, 21.f - k}, {27, y + 1, 23.f - k}),
          k == 10 ? Mat(0x7a2c1c, 0.06f) : tile);
    c.Add(Box({2, y, 3.f + k}, {26, y + 1, 21.f - k}) - Box({3, y, 2}, {25, y + 1, 24}), plaster);
  }
  c.Paint(Box({1, 12, 0}, {2, 24, 30}) | Box({26, 12, 0}, {27, 24, 30}), Mat(0x8f3420, 0.05f));
  // Round attic windows in the gables.
  for (float x : {2.f, 25.f}) {
    c.Paint(Box({x, 14, 10}, {x + 1, 18, 14}) & Ball({x + 0.5f, 16, 12}, {2, 2.1f, 2.1f}), white);
    c.Paint(Box({x, 15, 11}, {x + 1, 17, 13}), glass);
  }
  // Chimney on the back slope.
  c.Add(Box({19, 14, 15}, {22, 25, 18}), [&](P p) {
    Color32 b = brick(p);
    return int(p.y) % 3 == 0 ? Scale(b, 1.25f) : b;
  });
  c.Add(Box({18.5f, 25, 14.5f}, {22.5f, 26, 18.5f}), Mat(0x55585e, 0.06f));
  c.Cut(Box({20, 25, 16}, {21, 26, 17}));
  return c.ToModel("House");
}

vb::ModelDefinition Lucky_Block() {
  const int n = 16;
  Canvas c(n, n, n);
  const Paint gold = Mat(0xffc21f, 0.05f), rim = Mat(0xd98600, 0.06f), rivet = Solid(0x7a4800),
              mark = Solid(0xfffdf2), shadow = Solid(0x9a5c00);
  c.Add(Box({0, 0, 0}, {n, n, n}), gold);
  auto edge = [](float v) { return v < 1 || v > n - 1; };
  c.Paint(Where([&](P p) { return int(edge(p.x)) + int(edge(p.y)) + int(edge(p.z)) >= 2; }), rim);
  const Glyph q = {
      "..####..", ".######.", "###..###", "##....##", ".....###", "....###.",
      "...###..", "...##...", "........", "...##...", "...##...",
  };
  // Each side face as (cell -> column, row from the top); the top reads from the front.
  struct Face {
    std::function<bool(P)> on;
    std::function<int(P)> u, v;
  };
  const float m = n - 0.5f;
  std::vector<Face> faces = {
      {[&](P p) { return p.z < 1; }, [](P p) { return int(p.x); }, [&](P p) { return int(m - p.y); }},
      {[&](P p) { return p.z > n - 1; }, [&](P p) { return int(m - p.x); }, [&](P p) { return int(m - p.y); }},
      {[&](P p) { return p.x < 1; }, [&](P p) { return int(m - p.z); }, [&](P p) { return int(m - p.y); }},
      {[&](P p) { return p.x > n - 1; }, [](P p) { return int(p.z); }, [&](P p) { return int(m - p.y); }},
      {[&](P p) { return p.y > n - 1; }, [](P p) { return int(p.x); }, [&](P p) { return int(m - p.z); }},
  };
  for (const Face& f : faces) {
    const int c0 = 4, r0 = 2;  // glyph's corner on the face
    c.Paint(Where([&](P p) {
              int u = f.u(p) - c0, v = f.v(p) - r0;
              return f.on(p) && !GlyphAt(q, u, v) && GlyphAt(q, u - 1, v - 1);
            }),
            shadow);
    c.Paint(Where([&](P p) { return f.on(p) && GlyphAt(q, f.u(p) - c0, f.v(p) - r0); }), mark);
    c.Paint(Where([&](P p) {
              int u = f.u(p), v = f.v(p);
              return f.on(p) && (u == 2 || u == n - 3) && (v == 2 || v == n - 3);
            }),
            rivet);
  }
  return c.ToModel("Lucky_Block");
}

vb::ModelDefinition Deer() {
  Canvas c(40, 40, 18);
  const float cz = 9;
  const Paint fur = Mat(0xa8682f, 0.07f), back = Mat(0x8a5324, 0.07f), cream = Mat(0xe6cfa6, 0.05f),
              hoof = Solid(0x2a1c12), antler = Mat(0xe6d6b0, 0.06f), dark = Solid(0x1a1412);
  Paint body = [&](P p) {
    if (p.y < 12.8f) return cream(p);
    if (p.y > 19.2f) return back(p);
    return fur(p);
  };
  // Body, chest and rump along x; the head is toward -x.
  c.Add(Ball({20, 16, cz}, {9.5f, 4.6f, 4.2f}), body);
  c.Add(Ball({13, 16.5f, cz}, {4.5f, 4.8f, 3.9f}), body);
  c.Add(Ball({27.5f, 16.5f, cz}, {4, 4.6f, 4}), body);
  // Legs: front ones straight, hind ones with a hock.
  for (float s : {-1.f, 1.f}) {
    float z = cz + 2.2f * s;
    c.Add(Limb({{13, 14, z}, {13.3f, 7, z}, {13, 1, z}}, 1.5f, 1.1f), fur);
    c.Add(Ball({27.5f, 14, z}, {2.8f, 3.6f, 1.6f}), fur);
    c.Add(Limb({{27.5f, 13, z}, {28.6f, 7, z}, {27.8f, 1, z}}, 1.5f, 1.1f), fur);
    c.Paint(Box({0, 0, 0}, {40, 2, 18}), hoof);
  }
  // Neck up and forward, head, snout, nose, eyes, ears.
  c.Add(Capsule({12.5f, 18, cz}, {8, 25, cz}, 2.8f, 2.0f), fur);
  c.Paint(Where([&](P p) { return p.x < 10.5f - (p.y - 18) * 0.55f && p.y > 17 && p.y < 25; }), cream);
  c.Add(Ball({7, 27, cz}, {3.4f, 2.8f, 2.8f}), fur);
  c.Add(Ball({3.6f, 25.8f, cz}, {2.8f, 1.8f, 1.9f}), Mat(0x94592a, 0.06f));
  c.Add(Ball({1.3f, 26.3f, cz}, {0.9f, 0.9f, 1.2f}), dark);
  for (float s : {-1.f, 1.f}) {
    c.Add(Box({5, 27, cz + 2.6f * s - 0.5f}, {7, 28, cz + 2.6f * s + 0.5f}), dark);
    c.Add(Box({5, 28, cz + 2.6f * s - 0.5f}, {6, 29, cz + 2.6f * s + 0.5f}), Solid(0xffffff));
    c.Add(Ball({9.2f, 29, cz + 3.6f * s}, {0.9f, 1.3f, 2.0f}), fur);
    c.Paint(Ball({8.6f, 29, cz + 3.8f * s}, {0.6f, 0.9f, 1.5f}), Solid(0xd99a8a));
  }
  // Antlers: a beam up and back with three tines forward.
  for (float s : {-1.f, 1.f}) {
    auto at = [&](float x, float y, float out) { return P{x, y, cz + out * s}; };
    c.Add(Limb({at(8, 29, 1.5f), at(9, 32, 4), at(10.5f, 35, 6), at(12, 38, 7)}, 0.8f, 0.7f), antler);
    c.Add(Capsule(at(9, 32, 4), at(6, 34.5f, 4.5f), 0.7f), antler);
    c.Add(Capsule(at(10.5f, 35, 6), at(8.5f, 38.5f, 6.5f), 0.7f), antler);
    c.Add(Capsule(at(8.6f, 30.5f, 2.8f), at(5.5f, 31.5f, 3.2f), 0.7f), antler);
  }
  // Short white tail.
  c.Add(Ball({31.5f, 18.5f, cz}, {1.2f, 1.8f, 1.2f}), Solid(0xf6f1e6));
  return c.ToModel("Deer");
}

vb::ModelDefinition Landing_Gear() {
  Canvas c(28, 36, 28);
  const float cx = 14, cz = 14, ay = 4.8f;  // strut centre, axle height
  const Paint paint = Mat(0xd3d8de, 0.05f), chrome = Mat(0xf2f6fa, 0.03f), steel = Mat(0x5a6068, 0.06f),
              tyre = Mat(0x2a2d31, 0.08f), hub = Mat(0xbfc5cc, 0.05f), skin = Mat(0x9aa8b8, 0.04f),
              yellow = Solid(0xf2c12e), red = Solid(0xc8322b);
  // Trunnion pin across the top, held in two brackets of the wing structure.
  c.Add(CylX(30, cz, 5, 23, 1.6f), steel);
  for (float x : {4.f, 22.f}) c.Add(Box({x, 28, cz - 2.5f}, {x + 2, 33, cz + 2.5f}), skin);
  // Oleo strut: painted cylinder with a yellow band, chrome piston.
  c.Add(Frustum(cx, cz, 11, 29.5f, 2.2f, 2.7f), paint);
  c.Paint(Frustum(cx, cz, 25, 26, 3, 3), yellow);
  c.Add(Frustum(cx, cz, 6.5f, 11.5f, 1.6f, 1.6f), chrome);
  // Door fixed to the strut's outboard side, with a red edge.
  c.Add(Box({cx - 4.5f, 14, cz - 4.5f}, {cx - 3.5f, 29, cz + 4.5f}), skin);
  c.Paint(Box({cx - 4.5f, 14, cz - 4.5f}, {cx - 3.5f, 15, cz + 4.5f}), red);
  c.Add(Box({cx - 3.5f, 19, cz - 0.5f}, {cx - 2, 20, cz + 0.5f}) | Box({cx - 3.5f, 25, cz - 0.5f}, {cx - 2, 26, cz + 0.5f}),
        steel);
  // Torque links in front, drag brace and actuator behind.
  c.Add(Limb({{cx, 11.5f, cz - 2.3f}, {cx, 9, cz - 4}, {cx, 6.5f, cz - 2.3f}}, 0.75f, 0.75f), steel);
  c.Add(Capsule({cx, 18, cz + 2}, {cx, 29, cz + 8.5f}, 0.9f), steel);
  c.Add(Capsule({cx + 1.5f, 22, cz + 1.5f}, {cx + 3.5f, 29.5f, cz + 6.5f}, 1.2f), chrome);
  c.Add(Box({cx - 1.5f, 28.5f, cz + 6}, {cx + 5, 31.5f, cz + 9.5f}), skin);
  // Bogie beam with two axles and four wheels: treaded tyres, hubs with bolts and red caps.
  c.Add(CylZ(cx, ay + 0.5f, cz - 6, cz + 6, 1.3f) | Box({cx - 1.8f, ay - 0.5f, cz - 2}, {cx + 1.8f, ay + 3, cz + 2}),
        steel);
  for (float az : {cz - 5, cz + 5}) {
    c.Add(CylX(ay, az, cx - 6, cx + 6, 1.0f), steel);
    for (float x0 : {cx - 6.5f, cx + 1.5f}) {
      const float x1 = x0 + 5;
      c.Add(CylX(ay, az, x0, x1, 4.8f) - CylX(ay, az, x0, x1, 2.9f), [&](P p) {
        float r = std::hypot(p.y - ay, p.z - az);
        float a = std::atan2(p.y - ay, p.z - az);
        Color32 t = tyre(p);
        bool side = p.x - x0 < 1 || x1 - p.x < 1;
        if (side) return r < 3.8f ? Scale(t, 1.5f) : t;
        if (r > 4 && int(std::floor((a + kPi) / (2 * kPi) * 18)) % 2) return Scale(t, 1.6f);
        return t;
      });
      c.Add(CylX(ay, az, x0 + 1, x1 - 1, 2.9f), [&](P p) {
        float r = std::hypot(p.y - ay, p.z - az);
        float a = std::atan2(p.y - ay, p.z - az);
        if (r < 1.1f) return red(p);
        if (r > 1.6f && r < 2.4f && int(std::floor((a + kPi) / (2 * kPi) * 8)) % 2 == 0) return Hex(0x3a3f46);
        return hub(p);
      });
    }
  }
  return c.ToModel("Landing_Gear");
}

vb::ModelDefinition Boneca_Ambalabu() {
  Canvas c(28, 40, 20);
  const float cx = 14, cz = 10;
  const Paint frog = Mat(0x5aa845, 0.07f), frogDark = Mat(0x3d7f31, 0.07f), belly = Mat(0xc8e08a, 0.05f),
              skin = Mat(0xe3ad83, 0.05f), shorts = Mat(0x3b63a8, 0.06f), rubber = Mat(0x26282b, 0.10f),
              white = Solid(0xf7f7f2), black = Solid(0x141414), shoe = Mat(0xd8342c, 0.05f);
  // Human legs in blue shorts, red sneakers with white soles.
  for (float s : {-1.f, 1.f}) {
    float x = cx + 3.6f * s;
    c.Add(Ball({x, 1.4f, cz - 0.8f}, {1.9f, 1.5f, 3.1f}), shoe);
    c.Paint(Box({0, 0, 0}, {28, 1, 20}), white);
    c.Add(Limb({{x, 2, cz}, {x + 0.4f * s, 7.5f, cz - 0.6f}, {x - 0.3f * s, 13, cz}}, 1.5f, 2.0f), skin);
    c.Add(Capsule({x - 0.3f * s, 11, cz}, {x - 0.6f * s, 14, cz}, 2.4f), shorts);
  }
  // The tyre it wears as a body, standing up, the frog's belly in its hole.
  const P t{cx, 21, cz};
  c.Add(Ball(t, {5, 5, 3.6f}), belly);
  c.Add(Torus(t, 'z', 7, 2.9f, 3.9f), [&](P p) {
    float a = std::atan2(p.y - t.y, p.x - t.x);
    float r = std::hypot(p.y - t.y, p.x - t.x);
    Color32 k = rubber(p);
    if (r > 8.6f && int(std::floor((a + kPi) / (2 * kPi) * 28)) % 2) return Scale(k, 1.7f);
    if (std::fabs(r - 6.6f) < 0.5f) return Hex(0x9aa0a8);  // rim line
    return k;
  });
  // Little frog arms hugging the tyre.
  for (float s : {-1.f, 1.f}) {
    c.Add(Capsule({cx + 3.6f * s, 24, cz - 1.5f}, {cx + 8.2f * s, 20, cz - 4.3f}, 1.1f), frog);
    c.Add(Ball({cx + 8.6f * s, 19.4f, cz - 4.6f}, 1.4f), belly);
  }
  // Big frog head: wide, darker on top, pale chin, a long smile, bulging eyes.
  const P h{cx, 31.5f, cz};
  c.Add(Ball(h, {7.6f, 4.6f, 6}), [&](P p) { return p.y > h.y + 1.6f ? frogDark(p) : frog(p); });
  c.Paint(Ball(h, {7.6f, 4.6f, 6}) & Where([&](P p) { return p.y < h.y - 1.2f && p.z < cz + 1; }), belly);
  c.PaintSurface(Where([&](P p) {
                   float dx = p.x - cx;
                   float line = h.y - 0.8f + 0.045f * dx * dx;
                   return p.z < cz - 1 && std::fabs(p.y - line) < 0.55f && std::fabs(dx) < 6;
                 }),
                 Solid(0x5a1d1d));
  for (float s : {-1.f, 1.f}) {
    c.Add(Box({cx + 1.f * s - 0.5f, h.y + 1.5f, 3.6f}, {cx + 1.f * s + 0.5f, h.y + 2.5f, 4.6f}), frogDark);
    const P e{cx + 3.6f * s, 35.4f, cz - 1.8f};
    c.Add(Ball(e + P{0, -0.6f, 0.6f}, {2.7f, 2.4f, 2.6f}), frog);  // socket
    c.Add(Ball(e, 2.3f), white);
    c.Add(Ball(e + P{0.3f * -s, 0, -1.9f}, {1.1f, 1.3f, 0.8f}), black);
    c.Add(Box({e.x + 0.3f * -s - 0.2f, e.y + 0.5f, e.z - 2.8f}, {e.x + 0.3f * -s + 0.8f, e.y + 1.3f, e.z - 2}),
          white);
  }
  return c.ToModel("Boneca_Ambalabu");
}

// A cappuccino cup standing on (cx, y0, cz): white cup, foam on top, handle to +x.
void Cup(Canvas& c, float cx, float y0, float cz, float height, float r0, float r1, bool heart) {
  const Paint ceramic = Mat(0xf6f3ec, 0.04f), foam = Mat(0xead3ad, 0.05f), crema = Mat(0xae7440, 0.06f),
              cocoa = Solid(0x7a4a24);
  const float y1 = y0 + height;
  c.Add(Frustum(cx, cz, y0, y1, r0, r1), ceramic);
  c.Paint(Frustum(cx, cz, y0, y0 + 1, r0 + 1, r0 + 1), Mat(0xd9d4ca, 0.04f));
  c.Cut(Frustum(cx, cz, y1 - 1, y1, r1 - 1.1f, r1 - 1.1f));
  c.Paint(Frustum(cx, cz, y1 - 2, y1 - 1, r1 - 1.1f, r1 - 1.1f), [&](P p) {
    float dx = p.x - cx, dz = p.z - cz;
    float r = std::hypot(dx, dz);
    if (r > r1 - 2.2f) return crema(p);
    if (heart) {
      // A heart of cocoa in the foam, its lobes toward the back.
      float hx = dx / (r1 * 0.52f), hy = dz / (r1 * 0.52f) - 0.15f;
      float k = hx * hx + hy * hy - 1;
      if (k * k * k - hx * hx * hy * hy * hy <= 0) return cocoa(p);
    }
    return foam(p);
  });
  const float hy = y0 + height * 0.55f, R = height * 0.25f;
  c.Add(Torus({cx + r0 + (r1 - r0) * 0.55f + R * 0.6f, hy, cz}, 'z', R, 0.95f) &
            Where([&](P p) { return p.x > cx + r0; }),
        ceramic);
}

vb::ModelDefinition Cappuccino_Assassino() {
  Canvas c(40, 36, 22);
  const float cx = 20, cz = 11;
  const Paint black = Mat(0x1d1f25, 0.08f), steel = Mat(0xd5dbe2, 0.05f), red = Mat(0xc8202b, 0.06f),
              gold = Solid(0xe0b030), white = Solid(0xffffff), grip = Mat(0x5a1f1f, 0.08f);
  // Short ninja legs and split-toe shoes.
  for (float s : {-1.f, 1.f}) {
    c.Add(Capsule({cx + 2.6f * s, 2, cz}, {cx + 2.6f * s, 7, cz}, 1.4f), black);
    c.Add(Ball({cx + 2.6f * s, 1.1f, cz - 1}, {1.7f, 1.1f, 2.5f}), Mat(0x33363d, 0.06f));
  }
  // The cup, then the mask wrapped around its upper half with an angry eye slit.
  const float y0 = 6.5f, y1 = 21.5f;
  Cup(c, cx, y0, cz, y1 - y0, 6, 7.5f, true);
  auto radius = [&](float y) { return 6 + 1.5f * (y - y0) / (y1 - y0); };
  c.Add(Where([&](P p) {
          if (p.y < 12 || p.y > 19) return false;
          float r = std::hypot(p.x - cx, p.z - cz);
          return r <= radius(p.y) + 0.7f && r > radius(p.y) - 1.2f;
        }),
        black);
  // Two eye holes whose inner corners dip: an angry look.
  auto slit = [&](P p) {
    float d = std::fabs(p.x - cx);
    float top = 16.2f + 0.5f * (d - 2.8f);
    return p.z < cz - 2 && d > 0.6f && d < 5.4f && p.y > 13.4f && p.y < std::min(top, 17.0f);
  };
  c.Cut(Where([&](P p) { return slit(p) && std::hypot(p.x - cx, p.z - cz) > radius(p.y) + 0.1f; }));
  c.PaintSurface(Where(slit), Solid(0xf6f3ec));
  for (float s : {-1.f, 1.f}) {
    float ex = cx + 2.2f * s;  // pupils look inward
    c.PaintSurface(Box({ex - 0.5f, 13.5f, 0}, {ex + 0.5f, 15.5f, cz - 4}), Solid(0x141414));
  }
  // Red headband with its tails flying off the back.
  c.Add(Where([&](P p) {
          float r = std::hypot(p.x - cx, p.z - cz);
          return p.y >= 18 && p.y < 19.5f && r <= radius(p.y) + 1.0f;
        }) - Frustum(cx, cz, 18, 19.5f, 5, 5),
        red);
  c.Add(Ball({cx, 18.7f, cz + 8.4f}, 1.2f), red);
  c.Add(Limb({{cx, 18.5f, cz + 8.8f}, {cx + 2.5f, 17, cz + 10.5f}, {cx + 5, 15, cz + 10.8f}}, 0.8f, 0.6f), red);
  c.Add(Limb({{cx, 18.5f, cz + 8.8f}, {cx - 2, 16, cz + 10.4f}, {cx - 3, 13, cz + 10.6f}}, 0.8f, 0.6f), red);
  // Arms out to the sides, each hand holding a katana up.
  for (float s : {-1.f, 1.f}) {
    const P hand{cx + 11 * s, 10, cz - 4.5f};
    c.Add(Capsule({cx + 6 * s, 12, cz}, hand, 1.1f), black);
    c.Add(Ball(hand, 1.4f), black);
    c.Add(Capsule(hand + P{0, -2.5f, 0}, hand + P{0, 1.5f, 0}, 0.7f), grip);
    c.Add(Box({hand.x - 1.5f, hand.y + 2, hand.z - 1.5f}, {hand.x + 1.5f, hand.y + 3, hand.z + 1.5f}), gold);
    c.Add(Capsule(hand + P{0, 3, 0}, hand + P{1.6f * s, 20, 0}, 0.75f, 0.55f), [&](P p) {
      return (p.x - hand.x) * s > 0.4f + (p.y - hand.y) * 0.09f ? white(p) : steel(p);
    });
  }
  return c.ToModel("Cappuccino_Assassino");
}

vb::ModelDefinition Ballerina_Cappuccina() {
  Canvas c(32, 44, 32);
  const float cx = 16, cz = 16;
  const Paint skin = Mat(0xf0c7a4, 0.05f), tights = Mat(0xf6d5d0, 0.04f), satin = Mat(0xf29bb5, 0.05f),
              leotard = Mat(0xe2648f, 0.06f), tutu = Mat(0xff9ec6, 0.07f), tutuLight = Mat(0xffc4dc, 0.06f),
              black = Solid(0x1b1416), white = Solid(0xffffff), blush = Solid(0xf58aa0);
  // On pointe on the left leg, the right foot drawn up to the knee.
  c.Add(Limb({{cx - 1.2f, 0.5f, cz}, {cx - 1.3f, 9, cz}, {cx - 1.6f, 17, cz}}, 1.0f, 1.5f), tights);
  c.Add(Limb({{cx + 1.6f, 17, cz}, {cx + 6, 12.5f, cz - 0.5f}, {cx - 0.4f, 9.5f, cz - 0.4f}}, 1.5f, 1.0f),
        tights);
  c.Paint(Box({0, 0, 0}, {32, 3, 32}) | Ball({cx - 0.2f, 9.5f, cz - 0.4f}, 1.4f), satin);
  // Tutu: two scalloped layers of tulle.
  for (int layer = 0; layer < 2; ++layer) {
    const float y = 17.5f + layer * 1.4f, R = 10.5f - layer * 1.8f;
    c.Add(Where([&](P p) {
            float dx = p.x - cx, dz = p.z - cz;
            float a = std::atan2(dz, dx);
            float r = R + 0.9f * std::cos(9 * a);
            float dy = (p.y - y) / 1.1f;
            return dx * dx + dz * dz <= r * r * (1 - dy * dy) && std::fabs(dy) <= 1;
          }),
          layer ? tutu : tutuLight);
  }
  c.Paint(Where([&](P p) { return std::hypot(p.x - cx, p.z - cz) > 9 && p.y < 18; }), Mat(0xffd9e8, 0.04f));
  // Leotard, then arms in an oval over the head.
  c.Add(Ball({cx, 22.5f, cz}, {3.3f, 4.6f, 2.6f}), leotard);
  c.Add(Capsule({cx, 25, cz}, {cx, 28.5f, cz}, 1.2f), skin);
  for (float s : {-1.f, 1.f}) {
    c.Add(Limb({{cx + 3 * s, 25.5f, cz}, {cx + 9 * s, 30.5f, cz}, {cx + 8.5f * s, 37.5f, cz},
                {cx + 1.5f * s, 41.5f, cz}},
               1.0f, 0.8f),
          skin);
  }
  // The head is a cappuccino cup with a sweet face.
  Cup(c, cx, 27, cz, 9, 4.6f, 6, false);
  for (float s : {-1.f, 1.f}) {
    float ex = cx + 2.2f * s;
    c.PaintSurface(Box({ex - 0.5f, 31, 0}, {ex + 0.5f, 33, cz - 2}), black);
    c.PaintSurface(Box({ex - 0.5f, 32, 0}, {ex + 0.5f, 33, cz - 2}) & Where([&](P p) { return p.x * s < ex * s; }),
                   white);
    c.PaintSurface(Box({ex + s - 0.5f, 33, 0}, {ex + s + 0.5f, 34, cz - 2}), black);  // lashes
    c.PaintSurface(Box({ex + 1.5f * s - 0.5f, 30, 0}, {ex + 1.5f * s + 0.5f, 31, cz - 2}), blush);
  }
  c.PaintSurface(Box({cx - 1, 29, 0}, {cx + 1, 30, cz - 2}), Solid(0xc23b5a));
  return c.ToModel("Ballerina_Cappuccina");
}

vb::ModelDefinition Bombmbini_Gusini() {
  Canvas c(38, 30, 40);
  const float cx = 19;
  const Paint hull = Mat(0x8e99a6, 0.05f), hullDark = Mat(0x6c7683, 0.05f), belly = Mat(0xc3cad2, 0.04f),
              feather = Mat(0xf5f5f0, 0.04f), beak = Mat(0xf28c1c, 0.05f), black = Solid(0x121212),
              bomb = Mat(0x4d5b3c, 0.07f), flameHot = Solid(0xffe45c), flame = Solid(0xff8a1f),
              metal = Mat(0x3c4047, 0.06f);
  // Jet body along z, nose at the front where the goose's neck comes out.
  const float by = 11;
  c.Add(Capsule({cx, by, 12}, {cx, by, 29}, 5.2f, 4.2f), [&](P p) {
    if (p.y < by - 2.5f) return belly(p);
    return int(p.z) % 5 == 0 ? hullDark(p) : hull(p);
  });
  // Swept wings with roundels, and a bomb under each.
  c.Add(Where([&](P p) {
          float d = std::fabs(p.x - cx);
          return d > 3 && d < 17.5f && p.y >= by - 0.5f && p.y < by + 1 && p.z > 13 + d * 0.55f &&
                 p.z < 22 + d * 0.3f;
        }),
        hull);
  for (float s : {-1.f, 1.f}) {
    const P r{cx + 10 * s, by + 0.5f, 22.5f};
    c.Paint(Ball(r, {2.6f, 3, 2.6f}), Solid(0x2c4f9e));
    c.Paint(Ball(r, {1.7f, 3, 1.7f}), Solid(0xf4f4f4));
    c.Paint(Ball(r, {0.8f, 3, 0.8f}), Solid(0xc8242d));
    c.Add(Box({r.x - 0.5f, by - 2.5f, 19}, {r.x + 0.5f, by - 0.5f, 21}), metal);
    c.Add(Capsule({r.x, by - 3.5f, 15.5f}, {r.x, by - 3.5f, 23}, 1.5f), bomb);
    c.Paint(Box({0, 0, 14}, {38, by - 1.5f, 17}), Solid(0xc8242d));
    c.Add(Box({r.x - 2, by - 4, 23.5f}, {r.x + 2, by - 3, 25}) | Box({r.x - 0.5f, by - 5.5f, 23.5f}, {r.x + 0.5f, by - 1.5f, 25}),
          metal);
  }
  // Tail fin and stabilisers.
  c.Add(Where([&](P p) {
          return std::fabs(p.x - cx) < 0.6f && p.y > by + 3 && p.y < by + 11 &&
                 p.z > 24 + (p.y - by - 3) * 0.7f && p.z < 31 + (p.y - by - 3) * 0.3f;
        }),
        hull);
  c.Paint(Box({cx - 1, by + 9, 0}, {cx + 1, by + 11, 40}), Solid(0xc8242d));
  c.Add(Where([&](P p) {
          float d = std::fabs(p.x - cx);
          return d < 7 && p.y >= by && p.y < by + 1 && p.z > 26 + d * 0.4f && p.z < 31 + d * 0.1f;
        }),
        hull);
  // Jet nozzle and its flame.
  c.Add(CylZ(cx, by, 28, 32, 3.4f) - CylZ(cx, by, 30.5f, 32, 2.2f), metal);
  c.Add(Where([&](P p) {
          float r = std::hypot(p.x - cx, p.y - by);
          return p.z >= 30.5f && p.z < 39 && r < 2.8f * (1 - (p.z - 30.5f) / 9.5f);
        }),
        [&](P p) { return std::hypot(p.x - cx, p.y - by) < 1.1f ? flameHot(p) : flame(p); });
  // Goose neck, head, orange beak with its knob, eyes, aviator goggles.
  c.Add(Limb({{cx, by + 3, 12}, {cx, by + 9, 9.5f}, {cx, by + 13.5f, 8.5f}}, 2.2f, 1.7f), feather);
  const P h{cx, by + 15, 8};
  c.Add(Ball(h, {2.5f, 2.4f, 3.1f}), feather);
  c.Add(Capsule(h + P{0, -0.6f, -2.5f}, h + P{0, -1, -6}, 1.3f, 0.9f), beak);
  c.Add(Ball(h + P{0, 0.9f, -2.6f}, 0.9f), beak);
  c.Add(Capsule(h + P{0, -1.3f, -2.5f}, h + P{0, -1.3f, -4.8f}, 0.5f), Solid(0x2a1a10));
  for (float s : {-1.f, 1.f}) {
    c.Add(Box({h.x + 2.2f * s - 0.5f, h.y - 0.2f, h.z - 1.5f}, {h.x + 2.2f * s + 0.5f, h.y + 0.8f, h.z - 0.5f}),
          black);
    c.Add(Ball(h + P{1.2f * s, 2.2f, -1.8f}, 1.0f), Solid(0x8fd8ff));
  }
  c.Add(Torus(h + P{0, 1.9f, 0}, 'y', 2.5f, 0.55f) - Ball(h + P{0, 2, -2.6f}, 1.6f), Mat(0x6b4a2e, 0.05f));
  // Orange legs and webbed feet: it stands.
  for (float s : {-1.f, 1.f}) {
    const float x = cx + 2.6f * s;
    c.Add(Capsule({x, by - 4, 19}, {x, 1.5f, 18}, 0.75f), beak);
    c.Add(Where([&](P p) {
            float dz = 18.5f - p.z;
            return p.y < 1 && dz > 0 && dz < 4.5f && std::fabs(p.x - x) < 0.6f + dz * 0.45f;
          }),
          beak);
  }
  return c.ToModel("Bombmbini_Gusini");
}

vb::ModelDefinition Bombardiro_Crocodilo() {
  Canvas c(44, 24, 44);
  const float cx = 22, by = 10;
  const Paint croc = Mat(0x5ea341, 0.08f), crocDark = Mat(0x3b7229, 0.08f), belly = Mat(0xdde4a0, 0.05f),
              metal = Mat(0xa2abb4, 0.05f), metalDark = Mat(0x5f686f, 0.05f), white = Solid(0xfafaf0),
              black = Solid(0x121212), yellow = Solid(0xf2d21b), red = Solid(0xc0392b),
              bomb = Mat(0x3f4a34, 0.07f), prop = Solid(0x2b2b2b);
  Paint scaly = [&](P p) {
    if (p.y < by - 1.6f) return int(p.z) % 2 ? belly(p) : Scale(belly(p), 0.9f);
    return croc(p);
  };
  // Crocodile body as the fuselage, tail tapering behind, scutes along the back.
  c.Add(Ball({cx, by, 21}, {5, 4, 10.5f}), scaly);
  c.Add(Capsule({cx, by + 0.3f, 29}, {cx, by + 1, 42}, 3.3f, 1.0f), scaly);
  c.Add(Where([&](P p) {
          return std::fabs(p.x - cx) < 0.6f && int(p.z) % 2 == 0 && p.z > 12 && p.z < 41;
        }) & (Ball({cx, by + 1, 21}, {5, 4, 10.5f}) | Capsule({cx, by + 1.3f, 29}, {cx, by + 2, 42}, 3.3f, 1.0f)),
        crocDark);
  // Head and long snout with teeth, nostrils, yellow eyes.
  c.Add(Ball({cx, by + 0.6f, 11}, {4.1f, 3.3f, 4.2f}), croc);
  c.Add(Ball({cx, by + 0.6f, 5}, {3, 1.4f, 5.6f}), croc);
  c.Add(Ball({cx, by - 1.6f, 5.8f}, {2.8f, 1.1f, 5.2f}), belly);
  c.PaintSurface(Where([&](P p) { return std::fabs(p.y - (by - 0.6f)) < 0.5f && p.z < 13; }), Solid(0x6e1c1c));
  c.PaintSurface(Where([&](P p) {
                   return std::fabs(p.y - (by - 0.6f)) < 0.5f && p.z < 12 && int(p.z) % 2 == 0 &&
                          std::fabs(p.x - cx) > 1;
                 }),
                 white);
  for (float s : {-1.f, 1.f}) {
    c.Add(Box({cx + 1.2f * s - 0.5f, by + 1.8f, 0.5f}, {cx + 1.2f * s + 0.5f, by + 2.8f, 1.5f}), crocDark);
    const P e{cx + 2.1f * s, by + 3.6f, 11};
    c.Add(Ball(e, 1.5f), yellow);
    c.Add(Box({e.x - 0.5f, e.y - 1, e.z - 2}, {e.x + 0.5f, e.y + 1.2f, e.z - 0.8f}), black);
    c.Add(Ball(e + P{0, 0.7f, 0.3f}, {1.9f, 0.8f, 1.7f}), crocDark);  // brow
  }
  // Straight bomber wings with engines, three-bladed propellers and stars.
  c.Add(Where([&](P p) {
          float d = std::fabs(p.x - cx);
          float front = 15 + d * 0.08f, back = 22 - d * 0.12f;
          return d < 20 && p.y >= by - 0.5f && p.y < by + 1.2f && p.z > front && p.z < back;
        }) - Ball({cx, by, 21}, {4, 3, 9}),
        metal);
  c.Paint(Where([&](P p) { return std::fabs(p.x - cx) > 19; }), red);
  for (float s : {-1.f, 1.f}) {
    const float ex = cx + 10 * s, ey = by + 0.2f;
    c.Add(CylZ(ex, ey, 12, 22, 2.1f), metalDark);
    c.Add(Ball({ex, ey, 22}, {2.1f, 2.1f, 1.5f}), metalDark);
    c.Add(Ball({ex, ey, 11.5f}, {1.3f, 1.3f, 1.6f}), red);
    for (int b = 0; b < 3; ++b) {
      float a = kPi / 2 + b * 2 * kPi / 3;
      P tip{ex + 6 * std::cos(a), ey + 6 * std::sin(a), 10.5f};
      c.Add(Capsule({ex, ey, 10.5f}, tip, 0.6f, 0.8f), [&](P p) {
        return std::hypot(p.x - ex, p.y - ey) > 5 ? yellow(p) : prop(p);
      });
    }
    const P star{cx + 15 * s, by + 1.2f, 18.5f};
    c.Paint(Where([&](P p) {
              float dx = p.x - star.x, dz = p.z - star.z;
              float r = std::hypot(dx, dz), a = std::atan2(dz, dx);
              return p.y > by + 0.2f && r < 1.2f + 1.2f * std::pow(std::fabs(std::cos(2.5f * a)), 3.0f);
            }),
            white);
    // Stubby legs with claws.
    for (float z : {15.f, 26.f}) {
      c.Add(Capsule({cx + 3.5f * s, by - 2, z}, {cx + 5 * s, 1.5f, z - 0.5f}, 1.3f), croc);
      c.Add(Box({cx + 5 * s - 1.5f, 0, z - 2.5f}, {cx + 5 * s + 1.5f, 1, z}), crocDark);
      c.Paint(Box({0, 0, z - 2.5f}, {44, 1, z - 1.5f}), white);
    }
  }
  // Tailplane: stabilisers and a fin at the end of the tail.
  c.Add(Where([&](P p) {
          float d = std::fabs(p.x - cx);
          return d < 7.5f && p.y >= by + 1 && p.y < by + 2 && p.z > 36 + d * 0.3f && p.z < 41;
        }),
        metal);
  c.Add(Where([&](P p) {
          return std::fabs(p.x - cx) < 0.6f && p.y >= by + 2 && p.y < by + 9 && p.z > 35 + (p.y - by) * 0.5f &&
                 p.z < 41.5f;
        }),
        metal);
  c.Paint(Box({cx - 1, by + 7, 0}, {cx + 1, by + 9, 44}), red);
  // Bombs under the belly.
  for (float s : {-1.f, 1.f}) {
    const float x = cx + 1.8f * s;
    c.Add(Capsule({x, 4.2f, 17}, {x, 4.2f, 23.5f}, 1.5f), bomb);
    c.Paint(Box({0, 0, 15}, {44, 6, 16.5f}), red);
    c.Add(Box({x - 1.5f, 3.7f, 24}, {x + 1.5f, 4.7f, 25.5f}) | Box({x - 0.5f, 2.5f, 24}, {x + 0.5f, 6, 25.5f}), metalDark);
  }
  return c.ToModel("Bombardiro_Crocodilo");
}

vb::ModelDefinition Karkerkar_Kurkur() {
  Canvas c(30, 46, 30);
  const float cx = 15, cz = 14;
  const Paint plum = Mat(0x7a4bb3, 0.07f), plumDark = Mat(0x5a3488, 0.07f), lavender = Mat(0xc7b2ea, 0.05f),
              leg = Mat(0xf0982b, 0.06f), beak = Mat(0xffcf2e, 0.05f), beakLow = Mat(0xf09a1e, 0.05f),
              crest = Mat(0xe53341, 0.06f), white = Solid(0xffffff), black = Solid(0x111111);
  // Long bird legs with backward knees and three-toed feet.
  for (float s : {-1.f, 1.f}) {
    const float x = cx + 3 * s;
    c.Add(Limb({{x, 1, cz}, {x, 8.5f, cz + 2}, {x + 0.3f * s, 15.5f, cz}}, 1.0f, 1.2f), leg);
    for (float a : {-0.5f, 0.f, 0.5f})
      c.Add(Capsule({x, 0.5f, cz}, {x + 3.4f * std::sin(a), 0.5f, cz - 3.4f * std::cos(a)}, 0.6f), leg);
    c.Add(Capsule({x, 0.5f, cz}, {x, 0.5f, cz + 1.8f}, 0.6f), leg);
  }
  // Round body, pale breast, folded wings, a tall fan of tail feathers.
  const P b{cx, 21, cz};
  c.Add(Ball(b, {6.5f, 6.5f, 6}), [&](P p) { return p.z < cz - 2 && p.y < 24.5f ? lavender(p) : plum(p); });
  for (float s : {-1.f, 1.f})
    c.Add(Ball({cx + 6.2f * s, 21.5f, cz + 1}, {1.5f, 5, 4.2f}), [&](P p) {
      return int(p.y) % 2 ? plumDark(p) : Scale(plumDark(p), 0.86f);
    });
  for (int k = -2; k <= 2; ++k)
    c.Add(Capsule({cx, 22, cz + 4.5f}, {cx + 2.6f * k, 31 - std::abs(k) * 1.3f, cz + 11}, 1.0f, 1.4f),
          k % 2 ? crest : plumDark);
  // A long neck with pale rings, a big round head.
  c.Add(Capsule({cx, 26, cz - 0.5f}, {cx, 31, cz - 1.5f}, 2.2f, 1.9f), [&](P p) {
    return int(p.y) % 2 ? lavender(p) : plum(p);
  });
  const P h{cx, 34.5f, cz - 1.5f};
  c.Add(Ball(h, 4.3f), plum);
  // Huge eyes looking a little cross-eyed, and a long hooked beak.
  for (float s : {-1.f, 1.f}) {
    const P e{cx + 2.1f * s, 35.8f, h.z - 3.1f};
    c.Add(Ball(e, 1.9f), white);
    c.Add(Ball(e + P{-0.5f * s, -0.3f, -1.5f}, 0.9f), black);
  }
  c.Add(Limb({{cx, 34.2f, h.z - 3.8f}, {cx, 33.5f, h.z - 8}, {cx, 31.3f, h.z - 10}}, 1.8f, 0.7f), beak);
  c.Add(Capsule({cx, 32.3f, h.z - 3.5f}, {cx, 32, h.z - 6.5f}, 1.1f, 0.7f), beakLow);
  // Crest of three red plumes.
  c.Add(Capsule({cx, 38.3f, h.z}, {cx, 42.5f, h.z + 2.5f}, 1.0f, 0.6f), crest);
  for (float s : {-1.f, 1.f})
    c.Add(Capsule({cx + 1 * s, 38, h.z + 0.5f}, {cx + 2.8f * s, 41, h.z + 3}, 0.9f, 0.5f), crest);
  return c.ToModel("Karkerkar_Kurkur");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "assets/models";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::vector<vb::ModelDefinition> models = {
      Boneca_Ambalabu(),      Landing_Gear(),     Deer(),
      House(),                Cappuccino_Assassino(), Ballerina_Cappuccina(),
      Bombmbini_Gusini(),     Bombardiro_Crocodilo(), Lucky_Block(),
      Karkerkar_Kurkur(),
  };
  int failures = 0;
  for (const vb::ModelDefinition& m : models) {
    std::set<uint32_t> colours;
    for (const vb::ModelBit& b : m.bits) colours.insert(b.color.Packed());
    std::string error;
    std::vector<uint8_t> bytes = vb::WriteVox(m, &error);
    const std::string path = dir + "/" + m.name + ".vox";
    if (bytes.empty() || !vb::SaveVoxFile(path, bytes, &error)) {
      std::fprintf(stderr, "%s: %s\n", m.name.c_str(), error.c_str());
      ++failures;
      continue;
    }
    std::printf("%-22s %2d x %2d x %2d  %5zu voxels  %3zu colours  -> %s\n", m.name.c_str(), m.sizeX,
                m.sizeY, m.sizeZ, m.bits.size(), colours.size(), path.c_str());
  }
  return failures ? 1 : 0;
}
